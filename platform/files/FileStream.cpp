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
  // Opening never waits: a named pipe would otherwise hold the program until another program
  // opened its other end. Reads and writes wait as usual once the file is open.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
  }
  fd_ = open(path.c_str(), flags, 0644);
  if (fd_ < 0) {
    int err = errno;
    throw platform::FileOpenError(mode == Mode::Create ? detail::CreateFailed(path, err)
                                                       : detail::OpenFailed(path, err));
  }
  // Only regular files are read: a pipe, socket or device has no size and no contents of its own.
  struct stat st;
  if (mode != Mode::Create && fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    throw platform::FileOpenError(S_ISDIR(st.st_mode) ? detail::OpenFailed(path, EISDIR)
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

void FileStream::Read(void* buffer, std::size_t count) {
  char* p = static_cast<char*>(buffer);
  while (count > 0) {
    ssize_t n = read(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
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
  fd_ = -1;
  if (close(fd) != 0) throw platform::FileWriteError(detail::WriteFailed(path_, errno));
}

}  // namespace files
