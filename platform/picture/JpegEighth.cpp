// Walking the codes of a baseline scan for its DC coefficients, in pieces on threads (see
// JpegEighth.h). What is walked here is what libjpeg decodes without a warning, to the same
// values; anything else (a code that no table holds, data that ends early, a marker within the
// data) sends the picture back to libjpeg, which then gives what it always gives.
#include "platform/picture/JpegEighth.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

constexpr int kLookBits = 9;
// Less coded data than this is not worth a thread of its own.
constexpr std::size_t kLeastPieceBytes = 128 * 1024;
constexpr unsigned kMostPieces = 16;
// Bytes after the coded data that a walk may read (and then refuses to use).
constexpr std::size_t kPadding = 8;

// A Huffman table as libjpeg derives it for decoding, with a lookup of the codes that are at
// most kLookBits long.
struct Table {
  std::int32_t maxcode[17];  // the largest code of each length, -1 for none
  std::int32_t valoffset[17];
  std::uint8_t symbols[256];
  std::uint16_t lookup[1 << kLookBits];  // length << 8 | symbol; length 0: a longer code
};

// Derives `out` from the table that the file gives; false where libjpeg refuses the table.
bool Derive(const JHUFF_TBL& table, bool dc, Table& out) {
  int lengths[257];
  int count = 0;
  for (int l = 1; l <= 16; ++l) {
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
    out.valoffset[l] = p - codes[p];
    p += table.bits[l];
    out.maxcode[l] = codes[p - 1];
  }
  std::memcpy(out.symbols, table.huffval, sizeof out.symbols);
  if (dc)  // the size of a DC difference
    for (int i = 0; i < count; ++i)
      if (out.symbols[i] > 15) return false;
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

// The value of a DC difference from its `size` bits.
inline int Extend(int bits, int size) { return bits < (1 << (size - 1)) ? bits + (-1 << size) + 1 : bits; }

// The 64 bits from bit `pos` of `data` on, the first in the top bit (57 of them are good).
inline std::uint64_t Peek(const unsigned char* data, std::uint64_t pos) {
  std::uint64_t v;
  std::memcpy(&v, data + (pos >> 3), sizeof v);
  return __builtin_bswap64(v) << (pos & 7);
}

// What the scan holds, in its own order of components.
struct Scan {
  int components = 0;
  const Table* dc[MAX_COMPS_IN_SCAN] = {};
  const Table* ac[MAX_COMPS_IN_SCAN] = {};
  int frameIndex[MAX_COMPS_IN_SCAN] = {};  // where the component stands in the frame (0: Y)
  int quant[MAX_COMPS_IN_SCAN] = {};       // the quantization step of its DC coefficient
  std::int64_t blocks = 0;                 // of all components together
  const unsigned char* data = nullptr;     // coded, without stuffed zeros, padded
  std::uint64_t end = 0;                   // the data's length in bits

  int Next(int c) const { return c + 1 == components ? 0 : c + 1; }
};

// Walks the block of component `c` that begins at bit `pos`: its DC difference, and `pos` moved
// past it. False at a code that no table holds or a block that needs bits past the data's end.
inline bool WalkBlock(const Scan& scan, int c, std::uint64_t& pos, int& difference) {
  if (pos > scan.end) return false;
  std::uint64_t bits = Peek(scan.data, pos);
  int length;
  const int size = Decode(*scan.dc[c], bits, length);
  if (length == 0) return false;
  difference = size == 0 ? 0 : Extend(static_cast<int>((bits << length) >> (64 - size)), size);
  pos += static_cast<unsigned>(length + size);
  const Table& ac = *scan.ac[c];
  // As libjpeg reads them: a zero run past the last coefficient ends the block, and so does any
  // run without a value but the run of sixteen zeros.
  for (int k = 1; k < DCTSIZE2; ++k) {
    if (pos > scan.end) return false;
    const int symbol = Decode(ac, Peek(scan.data, pos), length);
    if (length == 0) return false;
    const int run = symbol >> 4, valueBits = symbol & 15;
    pos += static_cast<unsigned>(length + valueBits);
    if (valueBits != 0)
      k += run;
    else if (run == 15)
      k += 15;
    else
      break;
  }
  return pos <= scan.end;
}

// The blocks that one piece's walk met, from a guessed start: the first block is taken to be of
// the scan's first component. A walk that comes to a code that no table holds (from a start
// that was wrong) starts again one bit further on, with the first component again.
struct Walk {
  std::vector<std::uint64_t> starts;  // where each block begins
  std::vector<std::uint8_t> components;
  std::vector<std::int16_t> differences;
  // The blocks after which the walk came to such a code; a walk that follows this one from an
  // earlier block comes to it too.
  std::vector<std::size_t> breaks;
  std::uint64_t exit = 0;  // where the first block at or past the piece's end begins
  bool failed = false;     // without memory for its blocks
};

void WalkPiece(const Scan& scan, std::uint64_t from, std::uint64_t to, Walk& walk) {
  std::uint64_t pos = from;
  int c = 0;
  try {
    const auto expected = static_cast<std::size_t>(
        static_cast<double>(scan.blocks) * static_cast<double>(to - from) / static_cast<double>(scan.end) * 1.1) + 16;
    walk.starts.reserve(expected);
    walk.components.reserve(expected);
    walk.differences.reserve(expected);
    while (pos < to) {
      const std::uint64_t start = pos;
      int difference;
      if (!WalkBlock(scan, c, pos, difference)) {
        if (walk.breaks.empty() || walk.breaks.back() != walk.starts.size()) walk.breaks.push_back(walk.starts.size());
        pos = start + 1;
        c = 0;
        continue;
      }
      walk.starts.push_back(start);
      walk.components.push_back(static_cast<std::uint8_t>(c));
      walk.differences.push_back(static_cast<std::int16_t>(difference));
      c = scan.Next(c);
    }
  } catch (const std::bad_alloc&) {
    walk.failed = true;
  }
  walk.exit = pos;
}

// The coded bytes of the scan with the zero after each 0xFF byte taken out, up to the end
// marker, into `out`; their count, or -1 where another marker, or fill bytes, come first, or
// none does.
std::int64_t Unstuff(const unsigned char* data, std::size_t size, unsigned char* out) {
  const unsigned char* p = data;
  const unsigned char* const end = data + size;
  unsigned char* o = out;
  for (;;) {
    const auto* ff = static_cast<const unsigned char*>(std::memchr(p, 0xFF, static_cast<std::size_t>(end - p)));
    if (ff == nullptr || ff + 1 == end) return -1;
    std::memcpy(o, p, static_cast<std::size_t>(ff - p));
    o += ff - p;
    if (ff[1] == JPEG_EOI) return o - out;
    if (ff[1] != 0x00) return -1;
    *o++ = 0xFF;
    p = ff + 2;
  }
}

// The samples of a block at 1/8 from its DC coefficient: the block's mean, which libjpeg's
// inverse DCT wraps at 1024 and saturates.
class Means {
 public:
  Means() {
    for (int j = 0; j < 1024; ++j)
      limit_[j] = static_cast<unsigned char>(j < 128 ? j + 128 : j < 512 ? 255 : j < 896 ? 0 : j - 896);
  }
  // `predictor`: libjpeg's int, wrapped, of which the coefficient keeps the low 16 bits.
  unsigned char operator()(std::uint32_t predictor, int quant) const {
    const auto coefficient = static_cast<std::int16_t>(static_cast<std::uint16_t>(predictor));
    return limit_[((coefficient * quant + 4) >> 3) & 1023];
  }

 private:
  unsigned char limit_[1024];
};

// Where the true walk runs within one piece: blocks that it walked itself, then a stretch of the
// piece's own walk.
struct Course {
  std::vector<std::int16_t> own;  // the differences of the blocks walked again
  const Walk* walk = nullptr;
  std::size_t from = 0, to = 0;  // the blocks of `walk` that follow
  std::int64_t first = 0;        // the scan's index of the course's first block
  std::uint32_t predictors[MAX_COMPS_IN_SCAN] = {};  // each component's DC value before it

  template <class Each>
  void ForEachDifference(Each each) const {
    for (const std::int16_t d : own) each(d);
    for (std::size_t j = from; j < to; ++j) each(walk->differences[j]);
  }
};

// Writes each block's sample into its pixel, in the byte of its component; the scan's blocks
// go round the components in the pixels' order.
// `image`: the picture's first byte, `width` pixels a row, rows `stride` bytes apart.
struct Rows {
  unsigned char* image;
  std::int64_t width, stride;
};

void PutSamples(const Scan& scan, const Course& course, const Means& means, const Rows& rows) {
  std::uint32_t predictors[MAX_COMPS_IN_SCAN];
  std::copy(std::begin(course.predictors), std::end(course.predictors), predictors);
  std::int64_t block = course.first;
  int c = static_cast<int>(block % scan.components);
  course.ForEachDifference([&](std::int16_t difference) {
    predictors[c] += static_cast<std::uint32_t>(difference);
    const std::int64_t pixel = block / scan.components;
    rows.image[pixel / rows.width * rows.stride + 4 * (pixel % rows.width) + scan.frameIndex[c]] =
        means(predictors[c], scan.quant[c]);
    ++block;
    c = scan.Next(c);
  });
}

// Turns the samples in rows [from, to) into colours, as libjpeg converts YCbCr (16 fraction
// bits, rounded) and grey.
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
        const std::int32_t luma = out[0], cb = out[1] - 128, cr = out[2] - 128;
        out[0] = clamp(luma + ((fix(1.77200) * cb + half) >> 16));
        out[1] = clamp(luma + ((-fix(0.34414) * cb + half - fix(0.71414) * cr) >> 16));
        out[2] = clamp(luma + ((fix(1.40200) * cr + half) >> 16));
      }
      out[3] = 0xFF;
    }
  }
}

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

unsigned PiecesFor(std::size_t bytes, int asked) {
  if (asked > 0) return static_cast<unsigned>(std::clamp<std::size_t>(bytes, 1, static_cast<std::size_t>(asked)));
  const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), kMostPieces));
  return static_cast<unsigned>(std::clamp<std::size_t>(bytes / kLeastPieceBytes, 1, threads));
}

}  // namespace

bool TakesEighth(const jpeg_decompress_struct& info) {
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
  const bool colour = info.jpeg_color_space == JCS_YCbCr && info.num_components == 3;
  if (!(grey || colour) || info.out_color_space != JCS_EXT_BGRX || info.progressive_mode || info.arith_code ||
      info.data_precision != 8 || info.restart_interval != 0)
    return false;
  if (info.output_width != (info.image_width + 7) / 8 || info.output_height != (info.image_height + 7) / 8) return false;
  if (info.comps_in_scan != info.num_components || info.Ss != 0 || info.Se != DCTSIZE2 - 1 || info.Ah != 0 ||
      info.Al != 0)
    return false;
  bool listed[MAX_COMPS_IN_SCAN] = {};  // each component once, so that every pixel has all its samples
  for (int i = 0; i < info.comps_in_scan; ++i) {
    const jpeg_component_info& c = *info.cur_comp_info[i];
    if (c.component_index < 0 || c.component_index >= info.num_components || listed[c.component_index]) return false;
    listed[c.component_index] = true;
    // The header gives the tables' numbers unchecked; libjpeg checks them as it starts decoding.
    if (c.quant_tbl_no < 0 || c.quant_tbl_no >= NUM_QUANT_TBLS || c.dc_tbl_no < 0 || c.dc_tbl_no >= NUM_HUFF_TBLS ||
        c.ac_tbl_no < 0 || c.ac_tbl_no >= NUM_HUFF_TBLS)
      return false;
    const JQUANT_TBL* quant = info.quant_tbl_ptrs[c.quant_tbl_no];
    if (c.h_samp_factor != 1 || c.v_samp_factor != 1 || quant == nullptr || quant->quantval[0] > 32767 ||
        info.dc_huff_tbl_ptrs[c.dc_tbl_no] == nullptr || info.ac_huff_tbl_ptrs[c.ac_tbl_no] == nullptr)
      return false;
  }
  return true;
}

QImage DecodeEighth(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, int pieces) {
  Scan scan;
  scan.components = info.comps_in_scan;
  Table tables[2][MAX_COMPS_IN_SCAN];
  for (int i = 0; i < scan.components; ++i) {
    const jpeg_component_info& c = *info.cur_comp_info[i];
    if (!Derive(*info.dc_huff_tbl_ptrs[c.dc_tbl_no], true, tables[0][i]) ||
        !Derive(*info.ac_huff_tbl_ptrs[c.ac_tbl_no], false, tables[1][i]))
      return {};
    scan.dc[i] = &tables[0][i];
    scan.ac[i] = &tables[1][i];
    scan.frameIndex[i] = c.component_index;
    scan.quant[i] = info.quant_tbl_ptrs[c.quant_tbl_no]->quantval[0];
  }
  scan.blocks = std::int64_t{info.output_width} * info.output_height * scan.components;

  const std::unique_ptr<unsigned char[]> coded(new (std::nothrow) unsigned char[size + kPadding]);
  if (!coded) return {};
  const std::int64_t codedBytes = Unstuff(data, size, coded.get());
  if (codedBytes < 0) return {};
  std::memset(coded.get() + codedBytes, 0, kPadding);
  scan.data = coded.get();
  scan.end = static_cast<std::uint64_t>(codedBytes) * 8;

  // Every piece is walked at once.
  const unsigned count = PiecesFor(static_cast<std::size_t>(codedBytes), pieces);
  std::vector<std::uint64_t> bounds(count + 1);
  for (unsigned t = 0; t <= count; ++t) bounds[t] = static_cast<std::uint64_t>(codedBytes) * t / count * 8;
  std::vector<Walk> walks(count);
  OnThreads(count, [&](unsigned t) { WalkPiece(scan, bounds[t], bounds[t + 1], walks[t]); });

  // The true walk, piece by piece: from where the piece before ended, block by block until it
  // meets a block that the piece's own walk began at with the same component; from there on both
  // are the same walk.
  std::vector<Course> courses(count);
  std::uint64_t pos = 0;
  int c = 0;
  std::int64_t taken = 0;
  for (unsigned t = 0; t < count && taken < scan.blocks; ++t) {
    const Walk& walk = walks[t];
    Course& course = courses[t];
    course.first = taken;
    const std::uint64_t to = t + 1 < count ? bounds[t + 1] : std::numeric_limits<std::uint64_t>::max();
    std::size_t j = 0;
    bool met = false;
    while (taken < scan.blocks && pos < to) {
      while (j < walk.starts.size() && walk.starts[j] < pos) ++j;
      if (j < walk.starts.size() && walk.starts[j] == pos && walk.components[j] == c) {
        met = true;
        break;
      }
      int difference;
      if (!WalkBlock(scan, c, pos, difference)) return {};
      course.own.push_back(static_cast<std::int16_t>(difference));
      ++taken;
      c = scan.Next(c);
    }
    if (!met) continue;
    if (walk.failed) return {};
    // Up to where the walk came to a bad code after this block, if it did; the true walk comes
    // to it too.
    const auto broken = std::upper_bound(walk.breaks.begin(), walk.breaks.end(), j);
    const std::size_t last = broken == walk.breaks.end() ? walk.starts.size() : *broken;
    const auto stretch = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(last - j), scan.blocks - taken));
    course.walk = &walk;
    course.from = j;
    course.to = j + stretch;
    taken += static_cast<std::int64_t>(stretch);
    if (taken < scan.blocks && broken != walk.breaks.end()) return {};
    c = static_cast<int>(taken % scan.components);
    pos = walk.exit;
  }
  if (taken < scan.blocks) return {};

  // Each course's DC values follow from the sums of the differences before it.
  for (unsigned t = 1; t < count; ++t) {
    std::copy(std::begin(courses[t - 1].predictors), std::end(courses[t - 1].predictors), courses[t].predictors);
    int k = static_cast<int>(courses[t - 1].first % scan.components);
    courses[t - 1].ForEachDifference([&](std::int16_t d) {
      courses[t].predictors[k] += static_cast<std::uint32_t>(d);
      k = scan.Next(k);
    });
  }
  QImage image = NewImage(info.output_width, info.output_height, QImage::Format_RGB32);
  const Means means;
  const Rows rows{image.bits(), image.width(), image.bytesPerLine()};
  OnThreads(count, [&](unsigned t) { PutSamples(scan, courses[t], means, rows); });
  const std::int64_t height = image.height();
  OnThreads(count, [&](unsigned t) { ToColours(scan.components, rows, height * t / count, height * (t + 1) / count); });
  return image;
}

}  // namespace picture::detail
