#include "platform/files/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"

namespace files {

FileStream::FileStream(const std::string& path, Mode mode) : path_(path) {
  // Opening a file to read never waits: a named pipe would otherwise hold the program until
  // another program opened its other end. A stream is opened to be written as a Unix tool
  // writes one, waiting for its reader. Reads and writes wait as usual once the file is open.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
    case Mode::ReadWrite: flags |= O_RDWR | O_NONBLOCK; break;
    case Mode::Stream: flags |= O_WRONLY | O_NOCTTY; break;
  }
  fd_ = open(path.c_str(), flags);
  if (fd_ < 0) throw platform::FileOpenError(detail::OpenFailed(path, errno));
  // Only regular files are read: a pipe, socket or device has no size and no contents of its
  // own. Only the others are streams: a regular file written as it stands would keep the end
  // of its earlier contents.
  struct stat st {};
  const bool regular = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  const bool folder = S_ISDIR(st.st_mode);
  if (folder || regular == (mode == Mode::Stream)) {
    close(fd_);
    fd_ = -1;
    throw platform::FileOpenError(folder    ? detail::OpenFailed(path, EISDIR)
                                  : regular ? detail::CreateFailed(path, EEXIST)
                                            : detail::NotRegularFile(path));
  }
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

FileStream::~FileStream() {
  if (fd_ >= 0) close(fd_);
}

std::int64_t FileStream::Size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) throw platform::FileReadError(detail::ReadFailed(path_, errno));
  return st.st_size;
}

void FileStream::Seek(std::int64_t offset) {
  if (lseek(fd_, offset, SEEK_SET) < 0) throw platform::FileReadError(detail::ReadFailed(path_, errno));
  position_ = offset;
}

// One read call may deliver only part of the request, so the loop goes on until count reaches 0.
// After a failure position_ still includes the bytes that did arrive.
void FileStream::Read(void* buffer, std::size_t count) {
  char* p = static_cast<char*>(buffer);
  while (count > 0) {
    ssize_t n = read(fd_, p, count);
    // A signal interrupted the call before any byte moved, so the same request is repeated.
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file and sets no errno; passing 0 makes ReadFailed say that
    // the read went past the end.
    if (n <= 0) throw platform::FileReadError(detail::ReadFailed(path_, n < 0 ? errno : 0));
    p += n;
    count -= static_cast<std::size_t>(n);
    position_ += n;
  }
}

void FileStream::Write(const void* data, std::size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw platform::FileWriteError(detail::WriteFailed(path_, n < 0 ? errno : 0));
    p += n;
    count -= static_cast<std::size_t>(n);
    position_ += n;
  }
}

void FileStream::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before close, so that neither a second Close nor the destructor closes the number
  // again, even when close fails and this throws.
  fd_ = -1;
  if (close(fd) != 0) throw platform::FileWriteError(detail::WriteFailed(path_, errno));
}

}  // namespace files
