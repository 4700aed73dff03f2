#include "platform/picture/jpeg/EndMarker.h"

#include <cstring>

namespace picture::detail {

EndMarkerSearch::Found EndMarkerSearch::Walk(const unsigned char* data, std::size_t size) {
  constexpr unsigned char kStuffed = 0x00, kRst0 = 0xD0, kRst7 = 0xD7, kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA,
                          kTem = 0x01;
  for (;;) {
    // The next marker: 0xFF, any fill bytes, then its code; a stuffed zero (which libjpeg skips
    // between markers too) or within coded data a restart number is none.
    const unsigned char* ff = at_ < size ? static_cast<const unsigned char*>(std::memchr(data + at_, 0xFF, size - at_)) : nullptr;
    if (ff == nullptr) {
      at_ = size;
      return Found::NotYet;
    }
    const auto start = static_cast<std::size_t>(ff - data);
    std::size_t c = start + 1;
    while (c < size && data[c] == 0xFF) ++c;
    if (c == size) {
      at_ = start;  // read again with the bytes after it
      return Found::NotYet;
    }
    const unsigned char code = data[c];
    if (code == kStuffed || (coded_ && code >= kRst0 && code <= kRst7)) {
      at_ = c + 1;
      continue;
    }
    if (code == kEoi) {
      at_ = c + 1;
      return Found::End;
    }
    if (code == kTem || code == kSoi || (code >= kRst0 && code <= kRst7)) {  // markers without a segment
      at_ = c + 1;
      coded_ = false;
      continue;
    }
    if (size - (c + 1) < 2) {
      at_ = start;
      return Found::NotYet;
    }
    const std::size_t length = std::size_t{data[c + 1]} << 8 | data[c + 2];
    if (length < 2) return Found::Malformed;
    if (size - (c + 1) < length) {
      at_ = start;
      return Found::NotYet;
    }
    at_ = c + 1 + length;
    coded_ = code == kSos;  // a scan's header is followed by its coded data
  }
}

}  // namespace picture::detail
