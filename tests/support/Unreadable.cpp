/*
 * Strips a file's permissions and switches the thread's filesystem user id, then undoes the two in
 * reverse order.
 */
#include "tests/support/Unreadable.h"

#include <sys/fsuid.h>
#include <sys/stat.h>

#include <filesystem>

namespace testsupport {

namespace {
constexpr uid_t kNobody = 65534;
}

Unreadable::Unreadable(const std::string& path) : path_(path) {
  chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
  chmod(path_.c_str(), 0);
  previous_ = setfsuid(kNobody);
}

Unreadable::~Unreadable() {
  // The id goes back first, because kNobody may not chmod another user's file.
  setfsuid(previous_);
  chmod(path_.c_str(), 0644);
}

}  // namespace testsupport
