#include "tools/StandardStreams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/RenderFailure.h"

namespace render {

namespace {

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

StandardInputCopy::StandardInputCopy() {
  std::vector<char> name;
  const std::string pattern = TemporaryFolder() + "/bytetune-stdin.XXXXXX";
  name.assign(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw RenderFailure{"cannot buffer standard input in " + pattern + ": " + Reason(errno)};
  path_ = name.data();
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    std::string failure;
    if (n < 0) failure = "cannot read standard input: " + Reason(errno);
    for (ssize_t done = 0; n > 0 && done < n && failure.empty();) {
      const ssize_t w = write(fd, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failure = "cannot buffer standard input in " + path_ + ": " + Reason(w < 0 ? errno : ENOSPC);
      else done += w;
    }
    if (!failure.empty()) {
      close(fd);
      unlink(path_.c_str());
      throw RenderFailure{failure};
    }
    if (n == 0) break;
  }
  if (close(fd) != 0) {
    const int err = errno;
    unlink(path_.c_str());
    throw RenderFailure{"cannot buffer standard input in " + path_ + ": " + Reason(err)};
  }
}

StandardInputCopy::~StandardInputCopy() { unlink(path_.c_str()); }

void WriteStandardOutput(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw RenderFailure{"cannot write standard output: " + Reason(n < 0 ? errno : ENOSPC)};
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace render
