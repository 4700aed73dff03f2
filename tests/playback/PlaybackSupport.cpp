/*
 * Runs bytetune-render through the shell, forwards waiting to testsupport, and sets the current
 * file in the global GV.
 */
#include "tests/playback/PlaybackSupport.h"

#include <cstdlib>

#include "tests/support/ProcessUntil.h"

namespace playbacktest {

std::string Utf8(const text::String& s) { return text::ToUtf8(s); }

bool RunRender(const std::string& arguments) {
  // Only the program's path is quoted here; the shell splits `arguments` exactly as the caller
  // quoted them.
  const std::string command = std::string("'") + BYTETUNE_BINARY_DIR + "/bytetune-render' " + arguments;
  return std::system(command.c_str()) == 0;
}

bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return testsupport::ProcessUntil(done, timeout);
}

std::string PlaybackFixture::UseFile(const std::string& name, const std::string& bytes) {
  const std::string path = folder.Write(name, bytes);
  GV.SetCurrentFile(path);
  return path;
}

}  // namespace playbacktest
