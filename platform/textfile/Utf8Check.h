#pragma once
// Whether a stream of bytes, fed in pieces, is valid UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF. A sequence may be split across pieces.
#include <cstddef>
#include <cstdint>

namespace textfile {

class Utf8Check {
 public:
  // Checks the next `size` bytes. Once invalid, the stream stays invalid and nothing is read.
  void Feed(const char* data, std::size_t size);
  // True while every byte fed so far belongs to valid UTF-8 and no sequence is left open.
  bool Valid() const { return valid_ && need_ == 0; }
  // True while nothing invalid has been seen (a sequence may still be open).
  bool ValidSoFar() const { return valid_; }

 private:
  bool valid_ = true;
  int need_ = 0;                        // continuation bytes still expected
  std::uint8_t low_ = 0x80, high_ = 0xBF;  // range allowed for the next continuation byte
};

}  // namespace textfile
