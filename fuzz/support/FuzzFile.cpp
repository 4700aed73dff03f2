/*
 * Keeps fuzz inputs as files in one temporary folder per process. The writer and the reader both
 * build their paths from ScratchFolder, whose first call creates the folder and registers its
 * removal at exit. Failures to create, write or read print the error and abort instead of
 * returning.
 */
#include "fuzz/support/FuzzFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzsupport {

const std::string& ScratchFolder() {
  // Never destroyed: the clean-up at exit runs after the destructors of function statics.
  static const std::string* folder = [] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/bytetune-fuzz-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

text::String WriteScratchFile(const std::string& name, const std::uint8_t* bytes, std::size_t size,
                              std::size_t zeros) {
  const std::string path = ScratchFolder() + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take fewer bytes than asked, so the loop resumes at done: if 4 of 10 bytes went out,
  // the next call passes bytes + 4 and 6.
  for (std::size_t done = 0; ok && done < size;) {
    const ssize_t n = write(fd, bytes + done, size - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (ok && zeros > 0) ok = ftruncate(fd, static_cast<off_t>(size + zeros)) == 0;
  if (fd >= 0) close(fd);
  if (!ok) {
    std::perror(path.c_str());
    std::abort();
  }
  return text::FromUtf8(path);
}

std::vector<std::uint8_t> ReadScratchFile(const std::string& name) {
  std::error_code error;
  const auto size = std::filesystem::file_size(ScratchFolder() + name, error);
  std::vector<std::uint8_t> bytes(error ? 0 : size);
  std::FILE* f = std::fopen((ScratchFolder() + name).c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::perror(name.c_str());
    std::abort();
  }
  std::fclose(f);
  return bytes;
}

}  // namespace fuzzsupport
