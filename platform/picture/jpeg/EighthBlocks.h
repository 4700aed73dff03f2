#pragma once
// What the decoders of a JPEG at 1/8 share: Huffman codes read 64 bits at a time, the
// coefficients that a block of 4:2:0 colour keeps, libjpeg's samples of a block at 1/8, and the
// turning of the samples into colours. At 1/8 every 8x8 block becomes one pixel (or, for the colour
// of a 4:2:0 picture, 2x2), so a decoder needs of a block only its DC coefficient and those kept.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace picture::detail::eighth {

constexpr int kLookBits = 9;
// Bytes after the coded data that a decoder may read (and then refuses to use).
constexpr std::size_t kPadding = 8;

// Where the k-th coefficient of a block in coding order (the zig-zag of T.81 Figure A.6) stands
// in the block (row by row); a run
// past the last one puts its value in the last place, as libjpeg's table does.
constexpr std::uint8_t kNatural[DCTSIZE2 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// A block whose component libjpeg reduces to 2x2 samples (the colour of a 4:2:0 picture) needs
// the coefficients in rows and columns 0, 1, 3, 5 and 7; they are kept in that order, row by row.
constexpr int kKeptLines[5] = {0, 1, 3, 5, 7};
constexpr int kKept = 25;
// The place among the kept coefficients of each place in the block, -1 for one not kept.
constexpr auto kKeptSlot = [] {
  std::array<std::int8_t, DCTSIZE2> slot{};
  slot.fill(-1);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) slot[kKeptLines[i] * DCTSIZE + kKeptLines[j]] = static_cast<std::int8_t>(i * 5 + j);
  return slot;
}();

// A Huffman table as libjpeg derives it for decoding (T.81 C.2 and F.2.2.3: the codes of each
// length in order, MAXCODE and VALPTR), with a lookup of the codes that are at most kLookBits long.
struct Table {
  std::int32_t maxcode[17];  // the largest code of each length, -1 for none
  std::int32_t valoffset[17];
  std::uint8_t symbols[256];
  std::uint16_t lookup[1 << kLookBits];  // length << 8 | symbol; length 0: a longer code
};

// Derives `out` from the table that the file gives; false where libjpeg refuses the table.
bool Derive(const JHUFF_TBL& table, bool dc, Table& out);

// The symbol whose code begins `bits` (the first bit in the top one) and the code's length;
// length 0 where no code of the table begins so.
inline int Decode(const Table& table, std::uint64_t bits, int& length) {
  const unsigned entry = table.lookup[bits >> (64 - kLookBits)];
  if (entry >> 8) {
    length = static_cast<int>(entry >> 8);
    return static_cast<int>(entry & 0xFF);
  }
  for (int l = kLookBits + 1; l <= 16; ++l) {
    const auto code = static_cast<std::int32_t>(bits >> (64 - l));
    if (code <= table.maxcode[l]) {
      length = l;
      return table.symbols[(code + table.valoffset[l]) & 0xFF];
    }
  }
  length = 0;
  return 0;
}

// The value (a DC difference, or a coefficient) that its `size` bits code (T.81 F.2.2.1, EXTEND).
inline int Extend(int bits, int size) { return bits < (1 << (size - 1)) ? bits + (-1 << size) + 1 : bits; }

// The 64 bits from bit `pos` of `data` on, the first in the top bit (57 of them are good).
inline std::uint64_t Peek(const unsigned char* data, std::uint64_t pos) {
  std::uint64_t v;
  std::memcpy(&v, data + (pos >> 3), sizeof v);
  return __builtin_bswap64(v) << (pos & 7);
}

// Whether libjpeg would decode the frame whose header `info` has read, set to 1/8, as the
// decoders here do: coded at 8 bits in Huffman codes, grey or YCbCr with colour at full
// resolution, at half across (4:2:2) or down (4:4:0), whose samples libjpeg repeats, or at half
// both ways (4:2:0), which it reduces to 2x2 samples a block so that all components come out at
// the same size; with a table of steps for every component.
bool FrameReducesToEighth(const jpeg_decompress_struct& info);

// The coded bytes of a scan from `data` on with the zero after each 0xFF byte taken out (T.81
// F.1.2.3), up to
// the first marker, into `out`; their count, with `marker` set to where the marker begins in
// `data`. -1 where fill bytes or a restart marker come first, or no marker does. With
// `restarts`, the restart markers in their order are taken out too, and `restarts` receives
// where each interval begins in `out`.
std::int64_t Unstuff(const unsigned char* data, std::size_t size, unsigned char* out, std::vector<std::size_t>* restarts,
                     std::size_t& marker);

// libjpeg's samples of a block at 1/8: the block's mean from its DC coefficient, which the
// inverse DCT wraps at 1024 and saturates, or for a block of 4:2:0 colour the means of its four
// quarters (libjpeg's reduced 2x2 transform, jpeg_idct_2x2: 13 fraction bits, 2 more between
// its passes). Both as the libjpeg-turbo versions of cmake/JpegTurboVersion.cmake compute them.
class Means {
 public:
  Means();

  unsigned char Mean(std::int16_t dc, int quant) const { return limit_[((dc * quant + 4) >> 3) & 1023]; }

  // `kept`: the block's kept coefficients (see kKeptSlot), the first of them the DC one. False
  // where a value leaves the range in which libjpeg's ways of computing the transform (in C, and
  // with the processor's vector instructions in 16 and 32 bits) agree: only damaged data comes
  // near it.
  bool Quarters(const std::int16_t* kept, const std::array<int, DCTSIZE2>& quant, unsigned char out[4]) const;

 private:
  unsigned char limit_[1024];
};

// `image`: the picture's first byte, `width` x `height` pixels, rows `stride` bytes apart.
struct Rows {
  unsigned char* image;
  std::int64_t width, height, stride;

  void Put(std::int64_t x, std::int64_t y, int byte, unsigned char sample) const {
    if (x < width && y < height) image[y * stride + 4 * x + byte] = sample;
  }
  // The one sample of a block whose colour libjpeg repeats in `across` x `down` pixels (colour
  // at half resolution across or down).
  void Put(std::int64_t x, std::int64_t y, int across, int down, int byte, unsigned char sample) const {
    for (int j = 0; j < down; ++j)
      for (int i = 0; i < across; ++i) Put(x + i, y + j, byte, sample);
  }
};

// Turns the samples in rows [from, to) into colours, as libjpeg converts YCbCr (16 fraction
// bits, rounded; the versions of cmake/JpegTurboVersion.cmake) and grey.
void ToColours(int components, const Rows& rows, std::int64_t from, std::int64_t to);

// The threads that the decoders use at most when not told otherwise: one for each core that the
// process may run on (fewer than the machine has where it is held to some), up to 16.
unsigned Cores();

// Runs `work(t)` for every t below `count`, each on a thread of its own but the first, which runs
// on this one; where no thread is to be had, the rest run here too.
template <class Work>
void OnThreads(unsigned count, Work work) {
  std::vector<std::jthread> threads;
  unsigned t = 1;
  try {
    for (; t < count; ++t) threads.emplace_back(work, t);
  } catch (const std::system_error&) {
  }
  work(0u);
  for (; t < count; ++t) work(t);
}

}  // namespace picture::detail::eighth
