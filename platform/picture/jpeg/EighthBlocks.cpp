/*
 * Provides the tables, checks and arithmetic for decoding a JPEG at 1/8 to the same values as
 * libjpeg. A header has to pass FrameReducesToEighth before the rest is used; Derive then prepares
 * the Huffman tables and Unstuff the coded bytes that are walked with them. Means turns
 * coefficients into samples, which the caller stores as Y, Cb and Cr in the bytes of each pixel,
 * and ToColours finally converts those pixels in place. Whatever might differ from libjpeg is
 * refused with false or -1, so that the caller can fall back on it.
 */
#include "platform/picture/jpeg/EighthBlocks.h"

#include <sched.h>

#include <algorithm>

namespace picture::detail::eighth {

// Assigns codes in order of length, counting up within a length and doubling at each step to the
// next. With two codes of 2 bits and one of 3, they are 00, 01 and 100. False if the counts cannot
// form such a code; `out` may then be partly filled.
bool Derive(const JHUFF_TBL& table, bool dc, Table& out) {
  int lengths[257];
  int count = 0;
  for (int l = 1; l <= 16; ++l) {
    // Keeps `count` within 256, which leaves the last slot of `lengths` for the 0 that ends the
    // loop below.
    if (count + table.bits[l] > 256) return false;
    for (int i = 0; i < table.bits[l]; ++i) lengths[count++] = l;
  }
  lengths[count] = 0;
  std::int32_t codes[256];
  std::int32_t code = 0;
  for (int p = 0, length = lengths[0]; lengths[p] != 0; ++length) {
    while (lengths[p] == length) codes[p++] = code++;
    if (code >= (std::int32_t{1} << length)) return false;  // no room left for the longer codes
    code <<= 1;
  }
  for (int l = 1, p = 0; l <= 16; ++l) {
    if (table.bits[l] == 0) {
      out.maxcode[l] = -1;
      continue;
    }
    // Added to a code of length l, this gives the index of its symbol. In the example above, the
    // 3-bit code 4 belongs to symbol 2, so the offset is -2.
    out.valoffset[l] = p - codes[p];
    p += table.bits[l];
    out.maxcode[l] = codes[p - 1];
  }
  std::memcpy(out.symbols, table.huffval, sizeof out.symbols);
  if (dc)  // the size of a DC difference
    for (int i = 0; i < count; ++i)
      if (out.symbols[i] > 15) return false;
  // Maps the next kLookBits bits straight to length << 8 | symbol: a 3-bit code for symbol 5 gives
  // 0x305. An entry of 0 means that no code this short matches, which is unambiguous because a
  // real length is at least 1.
  for (int v = 0; v < (1 << kLookBits); ++v) {
    out.lookup[v] = 0;
    for (int l = 1; l <= kLookBits; ++l) {
      const std::int32_t prefix = v >> (kLookBits - l);
      if (prefix <= out.maxcode[l]) {
        out.lookup[v] = static_cast<std::uint16_t>(l << 8 | out.symbols[(prefix + out.valoffset[l]) & 0xFF]);
        break;
      }
    }
  }
  return true;
}

bool FrameReducesToEighth(const jpeg_decompress_struct& info) {
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
  const bool colour = info.jpeg_color_space == JCS_YCbCr && info.num_components == 3;
  if (!(grey || colour) || info.out_color_space != JCS_EXT_BGRX || info.arith_code || info.data_precision != 8)
    return false;
  // Sizes round up, so a picture 17 pixels wide must come out 3 wide.
  if (info.output_width != (info.image_width + 7) / 8 || info.output_height != (info.image_height + 7) / 8) return false;
  // The luminance at once or twice the colour's resolution each way.
  const int across = info.comp_info[0].h_samp_factor, down = info.comp_info[0].v_samp_factor;
  if (across < 1 || across > 2 || down < 1 || down > 2 || (grey && across * down != 1)) return false;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    const bool luma = i == 0;
    // Where colour is halved both ways, its block covers 2x2 output pixels and libjpeg makes four
    // samples of it; with one direction halved, a single sample is spread over two pixels.
    if (c.h_samp_factor != (luma ? across : 1) || c.v_samp_factor != (luma ? down : 1) ||
        c.DCT_scaled_size != (!luma && across * down == 4 ? 2 : 1))
      return false;
    // The header gives the table's number unchecked; libjpeg checks it as it starts decoding.
    if (c.quant_tbl_no < 0 || c.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* quant = info.quant_tbl_ptrs[c.quant_tbl_no];
    if (quant == nullptr) return false;
    // libjpeg multiplies by the steps as 16-bit numbers.
    for (const UINT16 step : quant->quantval)
      if (step > 32767) return false;
  }
  return true;
}

// Copies the coded data up to the first marker that is not an expected restart, turning FF 00 back
// into FF. Returns the bytes written, with `marker` set to the offset of that marker's FF, or -1.
// The output never outgrows the input, so `size` bytes at `out` are enough.
std::int64_t Unstuff(const unsigned char* data, std::size_t size, unsigned char* out, std::vector<std::size_t>* restarts,
                     std::size_t& marker) {
  if (restarts) restarts->assign(1, 0);
  const unsigned char* p = data;
  const unsigned char* const end = data + size;
  unsigned char* o = out;
  for (;;) {
    const auto* ff = static_cast<const unsigned char*>(std::memchr(p, 0xFF, static_cast<std::size_t>(end - p)));
    if (ff == nullptr || ff + 1 == end) return -1;
    std::memcpy(o, p, static_cast<std::size_t>(ff - p));
    o += ff - p;
    p = ff + 2;
    if (ff[1] == 0x00) {
      *o++ = 0xFF;
    } else if (restarts && ff[1] == JPEG_RST0 + (restarts->size() - 1) % 8) {
      // Restart markers must count 0 to 7 and around again; as the list begins with the first
      // interval's 0, its size less one is the number expected next. The offset is into `out`, not
      // `data`.
      restarts->push_back(static_cast<std::size_t>(o - out));
    } else if (ff[1] == 0xFF || (ff[1] >= JPEG_RST0 && ff[1] <= JPEG_RST0 + 7)) {
      return -1;
    } else {
      marker = static_cast<std::size_t>(ff - data);
      return o - out;
    }
  }
}

// Indexed by a sample's low 10 bits, so negatives land in the upper half: -3 becomes 1021, which
// gives 125, or -3 + 128. Values outside -128 to 127 saturate to 0 or 255.
Means::Means() {
  for (int j = 0; j < 1024; ++j)
    limit_[j] = static_cast<unsigned char>(j < 128 ? j + 128 : j < 512 ? 255 : j < 896 ? 0 : j - 896);
}

// Reduces a block to 2x2 samples, columns first and then rows, written left to right from the top.
// kept[0] must hold the full DC value, not the difference. The sums are made in 64 bits to detect
// what would overflow 16 or 32; false then, with `out` perhaps half written.
bool Means::Quarters(const std::int16_t* kept, const std::array<int, DCTSIZE2>& quant, unsigned char out[4]) const {
  constexpr std::int64_t c1 = 29692, c3 = -10426, c5 = 6967, c7 = -5906;
  constexpr std::int64_t kShort = 32767, kInt = 2147483647;
  const auto descale = [](std::int64_t x, int n) { return (x + (std::int64_t{1} << (n - 1))) >> n; };
  const auto within = [](std::int64_t x, std::int64_t most) { return x >= -most && x <= most; };
  std::int64_t pass[2][5];  // rows 0 and 1 of the columns kept
  for (int j = 0; j < 5; ++j) {
    std::int64_t z[5];
    for (int i = 0; i < 5; ++i) {
      z[i] = std::int64_t{kept[i * 5 + j]} * quant[kKeptLines[i] * DCTSIZE + kKeptLines[j]];
      if (!within(z[i], kShort)) return false;
    }
    const std::int64_t even = z[0] * 32768, odd = z[4] * c7 + z[3] * c5 + z[2] * c3 + z[1] * c1;
    if (!within(even + odd, kInt) || !within(even - odd, kInt)) return false;
    // The first pass keeps two extra bits of precision, which the shift by 20 later removes. A
    // dequantised DC of 80 alone becomes 320 here, then 10, and so 138 in all four samples.
    pass[0][j] = descale(even + odd, 13);
    pass[1][j] = descale(even - odd, 13);
    if (!within(pass[0][j], kShort) || !within(pass[1][j], kShort)) return false;
  }
  for (int r = 0; r < 2; ++r) {
    const std::int64_t* w = pass[r];
    const std::int64_t even = w[0] * 32768, odd = w[4] * c7 + w[3] * c5 + w[2] * c3 + w[1] * c1;
    if (!within(even + odd, kInt) || !within(even - odd, kInt)) return false;
    const std::int64_t left = descale(even + odd, 20), right = descale(even - odd, 20);
    // Past 511 either way the C transform's table wraps where the vector one saturates.
    if (!within(left, 511) || !within(right, 511)) return false;
    out[r * 2] = limit_[left & 1023];
    out[r * 2 + 1] = limit_[right & 1023];
  }
  return true;
}

// Counts the processors this process may run on, which can be fewer than the machine has. The
// clamp also covers hardware_concurrency returning 0 when it does not know.
unsigned Cores() {
  cpu_set_t allowed;
  const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                          : static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::clamp(count, 1, 16));
}

// Converts rows `from` up to but not including `to`, so threads given separate ranges never touch
// the same pixel. Running it twice on a row would treat colours as samples.
void ToColours(int components, const Rows& rows, std::int64_t from, std::int64_t to) {
  constexpr auto fix = [](double x) { return static_cast<std::int32_t>(x * 65536 + 0.5); };
  constexpr std::int32_t half = 1 << 15;
  const auto clamp = [](std::int32_t v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
  for (std::int64_t y = from; y < to; ++y) {
    unsigned char* out = rows.image + y * rows.stride;
    for (std::int64_t x = 0; x < rows.width; ++x, out += 4) {
      if (components == 1) {
        out[1] = out[2] = out[0];
      } else {
        // All three samples are read before any byte is overwritten, since blue, green and red
        // take their places.
        const std::int32_t luma = out[0], cb = out[1] - 128, cr = out[2] - 128;
        // 16-bit fixed point, with `half` to round: luma 100 and cb 10 add 18, giving a blue of
        // 118.
        out[0] = clamp(luma + ((fix(1.77200) * cb + half) >> 16));
        // Both products share one rounding and one shift; shifting them separately could change
        // the result by one.
        out[1] = clamp(luma + ((-fix(0.34414) * cb + half - fix(0.71414) * cr) >> 16));
        out[2] = clamp(luma + ((fix(1.40200) * cr + half) >> 16));
      }
      out[3] = 0xFF;
    }
  }
}

}  // namespace picture::detail::eighth
