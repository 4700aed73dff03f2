#pragma once
// Finds results that depend on memory nobody wrote. AddressSanitizer does not see reads of
// uninitialised memory, so a decoder runs twice, each time with every new heap block filled
// with a different byte: a picture whose pixels differ between the two runs has read memory
// that its decoder never wrote.
//
// Only blocks of up to kMaxFilled bytes are filled: the sanitizer's allocator hands larger ones
// straight from fresh zeroed pages and lets calloc skip clearing them, so filling them would
// break calloc. Pictures are compared up to that size; fuzz inputs are small.
#include <cstddef>
#include <functional>

namespace fuzzsupport {

inline constexpr std::size_t kMaxFilled = 64 * 1024;

// Runs `body` with every heap block of up to kMaxFilled bytes that it allocates filled with
// `fill` (not thread-safe: the fuzz targets are single-threaded).
void WithHeapFilled(unsigned char fill, const std::function<void()>& body);

}  // namespace fuzzsupport
