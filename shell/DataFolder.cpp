#include "shell/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/ui/Application.h"

namespace {

// The user's data folder by the XDG base directory rules: $XDG_DATA_HOME when it is an
// absolute path, else the home folder's .local/share.
std::optional<std::string> UserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return std::nullopt;
  return std::string(home) + "/.local/share";
}

bool MayNotWrite(const std::string& folder) {
  if (access(folder.c_str(), W_OK | X_OK) == 0) return false;
  return errno == EACCES || errno == EROFS || errno == EPERM;
}

}  // namespace

std::string DataFolder(const std::string& programFolder) {
  if (programFolder.empty() || !MayNotWrite(programFolder)) return programFolder;
  const std::optional<std::string> home = UserDataHome();
  if (!home) return programFolder;
  const std::string folder = *home + "/bytetune";
  std::error_code ignored;
  std::filesystem::create_directories(*home, ignored);
  // Private to the user, as the base directory rules ask of the folders made in them. One that
  // is not is said once, as the standard error report, and left alone: the program folder is
  // kept, whose files then report that they cannot be written.
  try {
    files::MakePrivateFolder(folder);
  } catch (const platform::FileOpenError& e) {
    static std::string reported;
    if (reported != e.Message()) {
      reported = e.Message();
      ui::Application::ShowException(e);
    }
    return programFolder;
  }
  return folder + "/";
}
