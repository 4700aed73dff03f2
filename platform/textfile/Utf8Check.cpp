#include "platform/textfile/Utf8Check.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {

void Utf8Check::Feed(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(data);
  const auto* end = p + size;
  while (valid_ && p < end) {
    if (need_ == 0) {
      // Plain ASCII sixteen or eight bytes at a time: most text is mostly ASCII.
#if defined(__SSE2__)
      while (end - p >= 16 && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) p += 16;
#endif
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) break;
        p += 8;
      }
      if (p == end) break;
      const std::uint8_t b = *p++;
      if (b < 0x80) continue;
      low_ = 0x80;
      high_ = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) {
        need_ = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        need_ = 2;
        if (b == 0xE0) low_ = 0xA0;   // no overlong three-byte forms
        if (b == 0xED) high_ = 0x9F;  // no surrogates
      } else if (b >= 0xF0 && b <= 0xF4) {
        need_ = 3;
        if (b == 0xF0) low_ = 0x90;   // no overlong four-byte forms
        if (b == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
      } else {
        valid_ = false;
      }
    } else {
      const std::uint8_t b = *p++;
      if (b < low_ || b > high_) {
        valid_ = false;
        break;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
    }
  }
}

}  // namespace textfile
