#pragma once
// The extension of a file name, the one rule by which the display area picks a file's view and
// the picture loader picks its decoder.
#include <string_view>

#include "platform/text/Sjis.h"

namespace text {

// The extension of the file name at the end of the CP932 path `cp932Path`: from the name's last
// period on, period included, with ASCII letters in upper case; the trail bytes of double-byte
// characters are left as they are, since one that looks like a small letter is no letter. A
// period in a folder name does not count; a name without one gives "".
String Extension(std::string_view cp932Path);

}  // namespace text
