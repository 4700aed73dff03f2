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

// A region of `scans` rows of `perScan` rectangles, 4 pixels wide and 8 apart: scan s covers
// row s × `rowStep` only, moved right by s mod 2, so that no two scans join. As the renderer
// builds it, that is scans × perScan rectangles over the rows the scans reach.
struct RegionShape {
  int scans, perScan, rowStep;
  int Top(int scan) const { return scan * rowStep; }
  int Left(int scan, int k) const { return 8 * k + scan % 2; }
};

// A WMF region object of that shape, in the 32-bit count layout.
inline Bytes WmfRegion(const RegionShape& shape) {
  Bytes r;
  Put32(r, 0);  // size in words, set below
  Put16(r, 0x06FF);
  Put16(r, 0);  // next in chain
  Put16(r, 6);  // object type
  Put32(r, 0);  // object count
  Put16(r, 0);  // region size, set below
  Put16(r, std::uint32_t(shape.scans));
  Put16(r, std::uint32_t(2 * shape.perScan));
  for (std::uint32_t v : {0u, 0u, 4096u, 4096u}) Put16(r, v);
  for (int s = 0; s < shape.scans; ++s) {
    Put16(r, std::uint32_t(2 * shape.perScan));
    Put16(r, std::uint32_t(shape.Top(s)));
    Put16(r, std::uint32_t(shape.Top(s) + 1));
    for (int k = 0; k < shape.perScan; ++k) {
      Put16(r, std::uint32_t(shape.Left(s, k)));
      Put16(r, std::uint32_t(shape.Left(s, k) + 4));
    }
    Put16(r, std::uint32_t(2 * shape.perScan));
  }
  Patch32(r, 0, static_cast<std::uint32_t>(r.size() / 2));
  Patch16(r, 14, static_cast<std::uint32_t>(r.size() - 6) & 0xFFFF);
  return r;
}

// The same rectangles as EMF region data (a region data header, then left, top, right, bottom).
inline Bytes EmfRegionData(const RegionShape& shape) {
  const auto count = std::uint32_t(shape.scans * shape.perScan);
  Bytes d;
  for (std::uint32_t v : {32u, 1u, count, 16 * count, 0u, 0u, 4096u, 4096u}) Put32(d, v);
  d.reserve(d.size() + 16 * std::size_t{count});
  for (int s = 0; s < shape.scans; ++s)
    for (int k = 0; k < shape.perScan; ++k)
      for (int v : {shape.Left(s, k), shape.Top(s), shape.Left(s, k) + 4, shape.Top(s) + 1})
        Put32(d, std::uint32_t(v));
  return d;
}

// What a file does with its one region, once it has made a red brush, selected it and
// selected the region as the clip: fill the region, paint it with the brush, fill it through
// the clip cut by a rectangle, or draw a rectangle over the canvas.
enum class RegionUse { Fill, Paint, FillIntersected, Rectangle };

// A file of width × height pixels with one region of that shape.
inline Bytes RegionFile(bool wmf, const RegionShape& shape, RegionUse use, int width = 4096,
                        int height = 4096) {
  if (wmf) {
    std::vector<Bytes> records = {WmfRecord(0x02FC, {0, 0x00FF, 0, 0}), WmfRegion(shape),
                                  WmfRecord(0x012D, {0}), WmfRecord(0x012D, {1})};
    if (use == RegionUse::FillIntersected) records.push_back(WmfRecord(0x0416, {4096, 4096, 0, 4}));
    if (use == RegionUse::Fill || use == RegionUse::FillIntersected)
      records.push_back(WmfRecord(0x0228, {1, 0}));
    if (use == RegionUse::Paint) records.push_back(WmfRecord(0x012B, {1}));
    if (use == RegionUse::Rectangle) records.push_back(WmfRecord(0x041B, {4000, 4000, 0, 0}));
    return Wmf(width, height, records);
  }
  const Bytes data = EmfRegionData(shape);
  const auto size = static_cast<std::uint32_t>(data.size());
  std::vector<Bytes> records = {EmfRecord(39, {1, 0, 0x0000FF, 0}), EmfRecord(37, {1}),
                                EmfRecord(75, {size, 5}, data)};
  if (use == RegionUse::FillIntersected) records.push_back(EmfRecord(30, {4, 0, 4096, 4096}));
  if (use == RegionUse::Fill || use == RegionUse::FillIntersected)
    records.push_back(EmfRecord(71, {0, 0, 4096, 4096, size, 1}, data));
  if (use == RegionUse::Paint) records.push_back(EmfRecord(74, {0, 0, 4096, 4096, size}, data));
  if (use == RegionUse::Rectangle) records.push_back(EmfRecord(43, {0, 0, 4000, 4000}));
  return Emf(width, height, records);
}

}  // namespace metafiletest
