#pragma once
// Which view shows a file: decided by the file name's extension alone, never by the content.
#include "platform/text/Sjis.h"

namespace display {

enum class FileView { Text, Picture, Dump };

// The view for a file, by the extension of its CP932 path `path` (text::Extension): Text for
// .txt .c .cpp .h .pas .java .htm .html .log, Picture for the extensions that the picture loader
// reads, Dump for everything else.
FileView ViewOf(const text::String& path);

}  // namespace display
