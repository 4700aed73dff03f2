#pragma once
// Files for the engine tests: bytes that tell their offsets apart, and fixed samples.

#include <cstdint>
#include <string>

namespace enginetest {

// The byte the patterned files hold at `offset`: differs between neighbours and between
// offsets one step of any size apart, so that a byte read from the wrong place shows.
inline char PatternByte(std::int64_t offset) {
  return static_cast<char>((offset * 7 + offset / 251 + offset / 65521) % 256);
}

inline std::string Patterned(std::int64_t size) {
  std::string s(static_cast<std::size_t>(size), '\0');
  for (std::int64_t i = 0; i < size; ++i) s[static_cast<std::size_t>(i)] = PatternByte(i);
  return s;
}

}  // namespace enginetest
