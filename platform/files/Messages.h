#pragma once
// The texts of the file errors, shared by the file queries and the streams.
#include "platform/text/PathText.h"

namespace files::detail {

// The file's name in a message: its CP932 text, quoted.
inline text::String Quoted(const std::string& path) {
  return "\""_sj + text::TextOfPath(path).text + "\""_sj;
}
text::String OpenFailed(const std::string& path, int err);
text::String NotRegularFile(const std::string& path);
text::String NotRegularFileToWrite(const std::string& path);
text::String CreateFailed(const std::string& path, int err);
text::String FolderRefused(const std::string& path, const text::String& why);
text::String ReadFailed(const std::string& path, int err);
text::String WriteFailed(const std::string& path, int err);

}  // namespace files::detail
