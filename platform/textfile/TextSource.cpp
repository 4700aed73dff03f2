/*
 * Serves a text's bytes by offset, from a string in memory while fd_ is negative, else from the
 * open file. Assign and Open first drop what was held, then set size_, the bound that Read and
 * DataFrom keep to even if the file grows later.
 */
#include "platform/textfile/TextSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"

namespace textfile {

TextSource::~TextSource() { Close(); }

void TextSource::Assign(std::string bytes) {
  Close();
  memory_ = std::move(bytes);
  size_ = memory_.size();
}

void TextSource::Open(const text::String& path) {
  Close();
  // Not blocking: opening a FIFO for reading would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw platform::FileOpenError(files::detail::OpenFailed(path, errno));
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // Saved first, since close() may overwrite errno.
    const int err = errno;
    close(fd);
    throw platform::FileReadError(files::detail::ReadFailed(path, err));
  }
  fd_ = fd;
  path_ = path;
  // With size 0, Read returns before it touches the descriptor of a FIFO or device.
  size_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void TextSource::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_.clear();
  memory_.clear();
  memory_.shrink_to_fit();
  size_ = 0;
}

std::size_t TextSource::Read(std::uint64_t offset, char* out, std::size_t size) const {
  if (offset >= size_) return 0;
  // With size_ 10 and offset 8, a request for 5 bytes becomes 2.
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
  if (fd_ < 0) {
    std::memcpy(out, memory_.data() + offset, size);
    return size;
  }
  std::size_t done = 0;
  while (done < size) {
    // pread may give fewer bytes than asked, hence the loop; it ignores the file position that
    // lseek in DataFrom moves.
    const ssize_t n = pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw platform::FileReadError(files::detail::ReadFailed(path_, errno));
    if (n == 0) break;  // the file got shorter since it was opened
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::uint64_t TextSource::DataFrom(std::uint64_t offset) const {
  if (fd_ < 0 || offset >= size_) return offset;
  const off_t data = lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::min<std::uint64_t>(static_cast<std::uint64_t>(data), size_);
  // No data after `offset`: the rest is one hole.
  return errno == ENXIO ? size_ : offset;
}

}  // namespace textfile
