#pragma once
// A file that this thread cannot read while the guard lives, root included.
#include <string>

namespace testsupport {

// The thread acts as a user who owns no file (so the permission checks that root otherwise
// skips apply) and the file loses every permission; its folder stays open to everyone, so that
// the file is still found. The guard's end gives both back.
class Unreadable {
 public:
  explicit Unreadable(const std::string& path);
  ~Unreadable();
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

 private:
  std::string path_;
  int previous_;
};

}  // namespace testsupport
