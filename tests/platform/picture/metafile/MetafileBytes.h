#pragma once
// Metafiles built byte by byte, for inputs that no writer produces: broken structure, and work
// past the renderer's limits.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace metafiletest {

using Bytes = std::vector<unsigned char>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Patch16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void Patch32(Bytes& b, std::size_t at, std::uint32_t v) {
  Patch16(b, at, v & 0xFFFF);
  Patch16(b, at + 2, v >> 16);
}
inline Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An EMF record of 32-bit parameters and, after them, `extra` bytes (padded to 4).
inline Bytes EmfRecord(std::uint32_t type, std::initializer_list<std::uint32_t> params,
                       const Bytes& extra = {}) {
  Bytes r;
  Put32(r, type);
  Put32(r, 0);
  for (std::uint32_t p : params) Put32(r, p);
  r.insert(r.end(), extra.begin(), extra.end());
  while (r.size() % 4) r.push_back(0);
  Patch32(r, 4, static_cast<std::uint32_t>(r.size()));
  return r;
}

// A whole EMF: a header whose frame is width × height pixels at 96 dpi, logical units of one
// pixel, then the records and the end record.
inline Bytes Emf(int width, int height, const std::vector<Bytes>& records) {
  Bytes b;
  Put32(b, 1);
  Put32(b, 88);
  for (std::uint32_t v : {0u, 0u, std::uint32_t(width - 1), std::uint32_t(height - 1)}) Put32(b, v);
  for (std::uint32_t v : {0u, 0u, std::uint32_t((width * 2540 + 95) / 96),
                          std::uint32_t((height * 2540 + 95) / 96)})
    Put32(b, v);
  Put32(b, 0x464D4520);
  Put32(b, 0x10000);
  Put32(b, 0);  // size, set below
  Put32(b, static_cast<std::uint32_t>(records.size() + 2));
  Put16(b, 16);  // objects
  Put16(b, 0);
  for (int i = 0; i < 3; ++i) Put32(b, 0);  // description and palette
  for (std::uint32_t v : {960u, 960u, 254u, 254u}) Put32(b, v);
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  const Bytes eof = EmfRecord(14, {0, 16, 20});
  b.insert(b.end(), eof.begin(), eof.end());
  Patch32(b, 48, static_cast<std::uint32_t>(b.size()));
  return b;
}

// A WMF record of 16-bit parameters.
inline Bytes WmfRecord(std::uint16_t function, std::initializer_list<std::uint16_t> params) {
  Bytes r;
  Put32(r, static_cast<std::uint32_t>(3 + params.size()));
  Put16(r, function);
  for (std::uint16_t p : params) Put16(r, p);
  return r;
}

// A WMF with the placeable header: width × height units at 96 to the inch, then the records
// and the end record.
inline Bytes Wmf(int width, int height, const std::vector<Bytes>& records) {
  Bytes b;
  Put32(b, 0x9AC6CDD7);
  Put16(b, 0);
  for (std::uint32_t v : {0u, 0u, std::uint32_t(width), std::uint32_t(height), 96u}) Put16(b, v);
  Put32(b, 0);
  Put16(b, 0);  // checksum, not checked by readers
  const std::size_t header = b.size();
  for (std::uint32_t v : {1u, 9u, 0x300u}) Put16(b, v);
  Put32(b, 0);  // size in words, set below
  Put16(b, 16);  // objects
  Put32(b, 0);
  Put16(b, 0);
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  const Bytes eof = WmfRecord(0, {});
  b.insert(b.end(), eof.begin(), eof.end());
  Patch32(b, header + 6, static_cast<std::uint32_t>((b.size() - header) / 2));
  return b;
}

}  // namespace metafiletest
