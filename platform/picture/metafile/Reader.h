#pragma once
// Little-endian reads inside one byte range. A read that would leave the range means that the
// file's structure is broken: it raises platform::PictureError instead of touching other memory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {

class Reader {
 public:
  Reader() = default;
  // Borrows the bytes; they must outlive the reader.
  Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Size() const { return size_; }
  const unsigned char* Data() const { return data_; }
  // True when `count` bytes from `offset` lie inside the range (no overflow for any values).
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  std::uint8_t U8(std::size_t at) const {
    Need(at, 1);
    return data_[at];
  }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 |
           static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const {
    std::uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  // The `count` bytes from `offset`, as a reader of their own.
  Reader Sub(std::size_t offset, std::size_t count) const {
    Need(offset, count);
    return Reader(data_ + offset, count);
  }
  // Everything from `offset` to the end.
  Reader From(std::size_t offset) const {
    Need(offset, 0);
    return Reader(data_ + offset, size_ - offset);
  }

 private:
  void Need(std::size_t at, std::size_t count) const {
    if (!Has(at, count)) Broken("レコードの中身が途中で切れています");
  }

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace picture::metafile
