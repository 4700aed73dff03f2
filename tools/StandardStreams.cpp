/*
 * Moves bytes between the tool and its streams with descriptor calls, raising RenderFailure when
 * one fails. Input that can be read only once is drained into a ScratchFile, and StreamOutput
 * copies such a file out again in blocks.
 */
#include "tools/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/Files.h"
#include "tools/RenderFailure.h"
#include "tools/RenderOptions.h"

namespace render {

namespace {

std::string Reason(int err) { return std::strerror(err); }

// Writes all the bytes to the descriptor; false with errno set when it took fewer.
bool WriteAll(int fd, const char* p, std::size_t size) {
  // A write may take only part of the bytes: if 65536 of 100000 are taken, the next round offers
  // the remaining 34464.
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, and the callers build their message from it.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return dir && *dir ? dir : "/tmp";
}

ScratchFile::ScratchFile(const std::string& lead) : lead_(lead + " in " + TemporaryFolder()) {
  // mkostemp fills in the X's in place, so `name` holds the real name for the unlink below.
  std::string name = TemporaryFolder() + "/bytetune.XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw RenderFailure{lead_ + ": " + Reason(errno)};
  unlink(name.c_str());
  // This path works only inside this process and while fd_ is open, so the object must outlive
  // every use of it.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

ScratchFile::~ScratchFile() { close(fd_); }

void ScratchFile::Write(const void* data, std::size_t size) {
  if (!WriteAll(fd_, static_cast<const char*>(data), size)) throw RenderFailure{lead_ + ": " + Reason(errno)};
}

// The base is complete before the loop starts, so a failed read still closes the descriptor.
StandardInputCopy::StandardInputCopy() : ScratchFile("cannot buffer standard input") {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RenderFailure{"cannot read standard input: " + Reason(errno)};
    if (n == 0) break;
    Write(buffer.data(), static_cast<std::size_t>(n));
  }
}

bool StreamOutput::At(const std::string& path) {
  return path == StandardStream || files::SpecialFileExists(path);
}

StreamOutput::StreamOutput(const std::string& path) : path_(path) {
  // An empty file_ marks standard output for Write and Close.
  if (path != StandardStream)
    file_ = Checked("cannot write ", path, [&] {
      return std::make_unique<files::FileStream>(path, files::FileStream::Mode::Stream);
    });
}

void StreamOutput::Write(const void* data, std::size_t size) {
  if (file_) return Checked("cannot write ", path_, [&] { file_->Write(data, size); });
  if (!WriteAll(STDOUT_FILENO, static_cast<const char*>(data), size))
    throw RenderFailure{"cannot write standard output: " + Reason(errno)};
}

void StreamOutput::Write(const ScratchFile& file) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0;;) {
    // pread keeps its own position, so the descriptor's offset, where ScratchFile::Write appends,
    // stays put.
    const ssize_t n = pread(file.fd_, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RenderFailure{file.lead_ + ": " + Reason(errno)};
    if (n == 0) return;
    Write(buffer.data(), static_cast<std::size_t>(n));
    at += n;
  }
}

void StreamOutput::Close() {
  // Standard output stays open; its bytes went out unbuffered in Write.
  if (file_) Checked("cannot write ", path_, [&] { file_->Close(); });
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace render
