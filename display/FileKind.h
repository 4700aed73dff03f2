#pragma once
// Which view shows a file: decided by the file name's extension alone, never by the content.
#include "platform/text/Sjis.h"

namespace display {

enum class FileView { Text, Picture, Dump };

// The extension of the file name at the end of `path`: from the name's last period on, period
// included, with ASCII letters in upper case (the trail bytes of double-byte characters are left
// as they are). A period in a folder name does not count; a name without one gives "".
text::String Extension(const text::String& path);

// The view for a file: Text for .txt .c .cpp .h .pas .java .htm .html .log, Picture for .jpg
// .jpeg .bmp .ico .emf .wmf, Dump for everything else.
FileView ViewOf(const text::String& path);

}  // namespace display
