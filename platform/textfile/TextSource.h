#pragma once
// Where the bytes of a read-only text view come from: a copy held in memory (texts given to the
// view), or a file that stays open and is read by offset, so that only the bytes in sight are
// ever held, whatever the file's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text/Sjis.h"

namespace textfile {

class TextSource {
 public:
  TextSource() = default;
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  // Holds a copy of `bytes`.
  void Assign(std::string bytes);
  // Opens the file for reading, raising platform::FileOpenError or FileReadError. Only a regular
  // file has bytes; anything else reads as empty, without waiting for a writer.
  void Open(const text::String& path);
  void Close();

  // The size when opened (or assigned).
  std::uint64_t Size() const { return size_; }
  // The file's path; empty for bytes held in memory.
  const text::String& Path() const { return path_; }
  // Reads up to `size` bytes at `offset` into `out`: the number read, fewer at the end of the
  // file or when the file got shorter. Raises platform::FileReadError. Safe from any thread.
  std::size_t Read(std::uint64_t offset, char* out, std::size_t size) const;
  // The first offset at or after `offset` that may hold a byte other than zero: the end of a
  // hole of a sparse file, or `offset` itself where the system does not tell.
  std::uint64_t DataFrom(std::uint64_t offset) const;

 private:
  std::string memory_;
  int fd_ = -1;
  text::String path_;
  std::uint64_t size_ = 0;
};

}  // namespace textfile
