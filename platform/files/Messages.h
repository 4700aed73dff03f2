#pragma once
// The texts of the file errors, shared by the file queries and the streams.
#include "platform/text/Sjis.h"

namespace files::detail {

inline text::String Quoted(const text::String& path) { return "\""_sj + path + "\""_sj; }
text::String OpenFailed(const text::String& path, int err);
text::String NotRegularFile(const text::String& path);
text::String NotRegularFileToWrite(const text::String& path);
text::String CreateFailed(const text::String& path, int err);
text::String ReadFailed(const text::String& path, int err);
text::String WriteFailed(const text::String& path, int err);

}  // namespace files::detail
