/*
 * Each class makes its fault in the constructor and takes it back in the destructor, so a test
 * holds the fault for one scope. The size limit binds the whole process. The read-only mount is
 * seen from the calling thread's new namespace, which the thread keeps afterwards.
 */
#include "tests/hostile/MachineFaults.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace hostile {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &previous_);
  rlimit limit = previous_;
  // Only the soft limit moves, so the destructor can raise it again without privilege.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) { made_ = Mount(); }

bool ReadOnlyFolder::Mount() {
  auto failed = [this](const char* step) {
    why_ = std::string(step) + ": " + std::strerror(errno);
    return false;
  };
  // Mounts made from now on stay within this thread's namespace.
  if (unshare(CLONE_NEWNS) != 0) return failed("unshare(CLONE_NEWNS)");
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("making / private");
  if (mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return failed("bind mount");
  // Linux ignores MS_RDONLY on the first bind, hence this second call.
  if (mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    failed("read-only remount");
    umount2(folder_.c_str(), MNT_DETACH);
    return false;
  }
  return true;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (made_) umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace hostile
