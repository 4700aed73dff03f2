#pragma once
// Faults of the machine rather than of a file, made for one test and undone when it ends: a
// limit on the size of the files this process writes (a disk that is full past a point), and a
// program folder that is read-only.
#include <sys/resource.h>

#include <csignal>
#include <string>

namespace hostile {

// Files this process writes cannot grow past `bytes`: a write beyond fails with EFBIG, as the
// signal that would end the process is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// `folder` read-only for the calling thread: a read-only bind mount of it in a mount namespace
// of the thread's own, so that nothing outside the test sees it. Made() is false, with the
// reason in Why(), where the system allows no such mount.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Made() const { return made_; }
  const std::string& Why() const { return why_; }

 private:
  bool Mount();

  std::string folder_;
  bool made_ = false;
  std::string why_;
};

}  // namespace hostile
