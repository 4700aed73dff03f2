// Walking the codes of a baseline scan for what 1/8 needs of each block, in pieces on threads
// (see BaselineEighth.h). What is walked here is what libjpeg decodes without a warning, to the same
// values; anything else (a code that no table holds, data that ends early, a marker within the
// data) sends the picture back to libjpeg, which then gives what it always gives.
#include "platform/picture/jpeg/BaselineEighth.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/picture/jpeg/EighthBlocks.h"
#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

using namespace eighth;

// Less coded data than this is not worth a thread of its own.
constexpr std::size_t kLeastPieceBytes = 128 * 1024;

// What the scan holds: its components, and the blocks of one MCU (its unit of interleaved
// blocks: one block of each component, or where the colour is at half resolution two or four of
// the first and one of each other), each a position.
struct Scan {
  int components = 0;
  int frameIndex[MAX_COMPS_IN_SCAN] = {};  // where the component stands in the frame (0: Y)
  int across[MAX_COMPS_IN_SCAN] = {};      // its blocks in an MCU, across and down
  int down[MAX_COMPS_IN_SCAN] = {};
  int scale[MAX_COMPS_IN_SCAN] = {};       // the samples across a block at 1/8: 1, or 2
  int spanAcross[MAX_COMPS_IN_SCAN] = {};  // the pixels at 1/8 that a block covers, across and down
  int spanDown[MAX_COMPS_IN_SCAN] = {};
  std::array<int, DCTSIZE2> quant[MAX_COMPS_IN_SCAN] = {};  // row by row
  int positions = 0;
  int component[D_MAX_BLOCKS_IN_MCU] = {};  // of each position
  int row[D_MAX_BLOCKS_IN_MCU] = {};        // the block's place among its component's in the MCU
  int column[D_MAX_BLOCKS_IN_MCU] = {};
  const Table* dc[D_MAX_BLOCKS_IN_MCU] = {};
  const Table* ac[D_MAX_BLOCKS_IN_MCU] = {};
  std::int64_t mcusAcross = 0;
  std::int64_t blocks = 0;              // of the whole scan
  std::int64_t restartBlocks = 0;       // of each restart interval, 0 without restart markers
  const unsigned char* data = nullptr;  // coded, without stuffed zeros, padded
  std::uint64_t end = 0;                // the data's length in bits

  int Next(int p) const { return p + 1 == positions ? 0 : p + 1; }
  bool Keeps(int p) const { return scale[component[p]] == 2; }
  // How many of `blocks` blocks, whole MCUs of them, keep coefficients.
  std::size_t Keeping(std::size_t blocks) const {
    std::size_t keeping = 0;
    for (int p = 0; p < positions; ++p) keeping += Keeps(p) ? 1 : 0;
    return blocks * keeping / static_cast<std::size_t>(positions);
  }
};

// Walks the block at position `p` that begins at bit `pos` (T.81 F.2.2.1 and F.2.2.2): its DC
// difference, the coefficients
// that `kept` (if given) asks for, and `pos` moved past it. False at a code that no table holds or
// a block that needs bits past `end` (the data's end, or the end of its restart interval).
inline bool WalkBlock(const Scan& scan, int p, std::uint64_t end, std::uint64_t& pos, int& difference,
                      std::int16_t* kept) {
  if (pos > end) return false;
  std::uint64_t bits = Peek(scan.data, pos);
  int length;
  const int size = Decode(*scan.dc[p], bits, length);
  if (length == 0) return false;
  difference = size == 0 ? 0 : Extend(static_cast<int>((bits << length) >> (64 - size)), size);
  pos += static_cast<unsigned>(length + size);
  const Table& ac = *scan.ac[p];
  if (kept) std::fill_n(kept, kKept, std::int16_t{0});
  // As libjpeg reads them: a zero run past the last coefficient ends the block, and so does any
  // run without a value but the run of sixteen zeros.
  for (int k = 1; k < DCTSIZE2; ++k) {
    if (pos > end) return false;
    bits = Peek(scan.data, pos);
    const int symbol = Decode(ac, bits, length);
    if (length == 0) return false;
    const int run = symbol >> 4, valueBits = symbol & 15;
    pos += static_cast<unsigned>(length + valueBits);
    if (valueBits != 0) {
      k += run;
      if (kept) {
        const int slot = kKeptSlot[kNatural[k]];
        if (slot >= 0)
          kept[slot] = static_cast<std::int16_t>(Extend(static_cast<int>((bits << length) >> (64 - valueBits)), valueBits));
      }
    } else if (run == 15) {
      k += 15;
    } else {
      break;
    }
  }
  return pos <= end;
}

// Blocks in the order walked: the position of each, its DC difference, and the kept
// coefficients of those that keep some.
struct Blocks {
  std::vector<std::uint8_t> positions;
  std::vector<std::int16_t> differences;
  std::vector<std::uint32_t> keptAt;  // where the block's kept coefficients begin in `kept`
  std::vector<std::int16_t> kept;

  void Reserve(std::size_t blocks, std::size_t keeping) {
    positions.reserve(blocks);
    differences.reserve(blocks);
    keptAt.reserve(blocks);
    kept.reserve(keeping * kKept);
  }
  std::size_t Size() const { return positions.size(); }
  // Walks the block at position `p` from `pos` and adds it; false, with nothing added, where
  // WalkBlock fails.
  bool Walk(const Scan& scan, int p, std::uint64_t end, std::uint64_t& pos) {
    std::int16_t coefficients[kKept];
    int difference;
    const bool keeps = scan.Keeps(p);
    if (!WalkBlock(scan, p, end, pos, difference, keeps ? coefficients : nullptr)) return false;
    positions.push_back(static_cast<std::uint8_t>(p));
    differences.push_back(static_cast<std::int16_t>(difference));
    keptAt.push_back(static_cast<std::uint32_t>(kept.size()));
    if (keeps) kept.insert(kept.end(), coefficients, coefficients + kKept);
    return true;
  }
};

// The blocks that one piece's walk met, from a guessed start: the first block is taken to be the
// first of an MCU. A walk that comes to a code that no table holds (from a start that was
// wrong) starts again one bit further on, with the first position again.
struct Walk {
  Blocks blocks;
  std::vector<std::uint64_t> starts;  // where each block begins
  // The blocks after which the walk came to such a code; a walk that follows this one from an
  // earlier block comes to it too.
  std::vector<std::size_t> breaks;
  std::uint64_t exit = 0;  // where the first block at or past the piece's end begins
  bool failed = false;     // without memory for its blocks
};

void WalkPiece(const Scan& scan, std::uint64_t from, std::uint64_t to, Walk& walk) {
  std::uint64_t pos = from;
  int p = 0;
  try {
    // The piece's share of the blocks and a tenth more, but no more than its bits can hold (a
    // block takes two at least): a damaged header may claim a frame far larger than its data.
    const std::uint64_t share = static_cast<std::uint64_t>(scan.blocks) * (to - from) / scan.end * 11 / 10;
    const auto expected = static_cast<std::size_t>(std::min(share, (to - from) / 2) + 16);
    walk.starts.reserve(expected);
    walk.blocks.Reserve(expected, scan.Keeping(expected));
    while (pos < to) {
      const std::uint64_t start = pos;
      if (!walk.blocks.Walk(scan, p, scan.end, pos)) {
        if (walk.breaks.empty() || walk.breaks.back() != walk.starts.size()) walk.breaks.push_back(walk.starts.size());
        pos = start + 1;
        p = 0;
        continue;
      }
      walk.starts.push_back(start);
      p = scan.Next(p);
    }
  } catch (const std::bad_alloc&) {
    walk.failed = true;
  }
  walk.exit = pos;
}

// Where the true walk runs within one piece: blocks that it walked itself, then a stretch of the
// piece's own walk.
struct Course {
  Blocks own;  // the blocks that the true walk walked itself
  const Blocks* walk = nullptr;
  std::size_t from = 0, to = 0;  // the blocks of `walk` that follow
  std::int64_t first = 0;        // the scan's index of the course's first block
  std::uint32_t predictors[MAX_COMPS_IN_SCAN] = {};  // each component's DC value before it

  // each(position, difference, kept coefficients) for every block in order.
  template <class Each>
  void ForEachBlock(Each each) const {
    const auto from_ = [&](const Blocks& b, std::size_t j) {
      each(b.positions[j], b.differences[j], b.kept.data() + b.keptAt[j]);
    };
    for (std::size_t j = 0; j < own.Size(); ++j) from_(own, j);
    for (std::size_t j = from; j < to; ++j) from_(*walk, j);
  }
};

// Writes each block's samples into their pixels, in the byte of the block's component; blocks
// past the picture's edge (which fill the last MCUs) are left out. False where Means::Quarters
// leaves a block to libjpeg.
bool PutSamples(const Scan& scan, const Course& course, const Means& means, const Rows& rows) {
  bool agreed = true;
  std::uint32_t predictors[MAX_COMPS_IN_SCAN];
  std::copy(std::begin(course.predictors), std::end(course.predictors), predictors);
  std::int64_t mcu = course.first / scan.positions;
  std::int64_t block = course.first;
  course.ForEachBlock([&](int position, std::int16_t difference, const std::int16_t* kept) {
    if (scan.restartBlocks != 0 && block++ % scan.restartBlocks == 0) std::fill_n(predictors, MAX_COMPS_IN_SCAN, 0u);
    const int c = scan.component[position];
    predictors[c] += static_cast<std::uint32_t>(difference);  // libjpeg's int, wrapping
    const auto dc = static_cast<std::int16_t>(static_cast<std::uint16_t>(predictors[c]));
    const std::int64_t x = (mcu % scan.mcusAcross * scan.across[c] + scan.column[position]) * scan.spanAcross[c];
    const std::int64_t y = (mcu / scan.mcusAcross * scan.down[c] + scan.row[position]) * scan.spanDown[c];
    if (scan.scale[c] == 1) {
      rows.Put(x, y, scan.spanAcross[c], scan.spanDown[c], scan.frameIndex[c], means.Mean(dc, scan.quant[c][0]));
    } else {
      std::int16_t coefficients[kKept];
      std::copy_n(kept, kKept, coefficients);
      coefficients[0] = dc;
      unsigned char quarters[4];
      if (means.Quarters(coefficients, scan.quant[c], quarters))
        for (int q = 0; q < 4; ++q) rows.Put(x + q % 2, y + q / 2, scan.frameIndex[c], quarters[q]);
      else
        agreed = false;
    }
    if (position + 1 == scan.positions) ++mcu;
  });
  return agreed;
}

unsigned PiecesFor(std::size_t bytes, int asked) {
  if (asked > 0) return static_cast<unsigned>(std::clamp<std::size_t>(bytes, 1, static_cast<std::size_t>(asked)));
  return static_cast<unsigned>(std::clamp<std::size_t>(bytes / kLeastPieceBytes, 1, Cores()));
}

// The courses of a scan without restart markers, one a piece: each piece walked from a guessed
// start into `walks` (which the courses then point into), then the true walk found piece by
// piece. False where the data is not whole, clean blocks.
bool CoursesByGuessing(const Scan& scan, std::vector<Walk>& walks, std::vector<Course>& courses) {
  // Every piece is walked at once.
  const auto count = static_cast<unsigned>(courses.size());
  std::vector<std::uint64_t> bounds(count + 1);
  for (unsigned t = 0; t <= count; ++t) bounds[t] = scan.end / 8 * t / count * 8;
  walks.resize(count);
  OnThreads(count, [&](unsigned t) { WalkPiece(scan, bounds[t], bounds[t + 1], walks[t]); });

  // The true walk, piece by piece: from where the piece before ended, block by block until it
  // meets a block that the piece's own walk began at with the same position; from there on both
  // are the same walk.
  std::uint64_t pos = 0;
  int p = 0;
  std::int64_t taken = 0;
  std::uint64_t lastStart = 0;  // where the last block taken begins
  for (unsigned t = 0; t < count && taken < scan.blocks; ++t) {
    const Walk& walk = walks[t];
    Course& course = courses[t];
    course.first = taken;
    const std::uint64_t to = t + 1 < count ? bounds[t + 1] : std::numeric_limits<std::uint64_t>::max();
    std::size_t j = 0;
    bool met = false;
    while (taken < scan.blocks && pos < to) {
      while (j < walk.starts.size() && walk.starts[j] < pos) ++j;
      if (j < walk.starts.size() && walk.starts[j] == pos && walk.blocks.positions[j] == p) {
        met = true;
        break;
      }
      lastStart = pos;
      if (!course.own.Walk(scan, p, scan.end, pos)) return false;
      ++taken;
      p = scan.Next(p);
    }
    if (!met) continue;
    if (walk.failed) return false;
    // Up to where the walk came to a bad code after this block, if it did; the true walk comes
    // to it too.
    const auto broken = std::upper_bound(walk.breaks.begin(), walk.breaks.end(), j);
    const std::size_t last = broken == walk.breaks.end() ? walk.starts.size() : *broken;
    const auto stretch = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(last - j), scan.blocks - taken));
    course.walk = &walk.blocks;
    course.from = j;
    course.to = j + stretch;
    taken += static_cast<std::int64_t>(stretch);
    if (stretch > 0) lastStart = walk.starts[course.to - 1];
    if (taken < scan.blocks && broken != walk.breaks.end()) return false;
    p = static_cast<int>(taken % scan.positions);
    pos = walk.exit;
  }
  if (taken < scan.blocks) return false;
  // Whole bytes between the last block and the marker are coded data that libjpeg warns about.
  std::uint64_t end = lastStart;
  int difference;
  if (!WalkBlock(scan, static_cast<int>((scan.blocks - 1) % scan.positions), scan.end, end, difference, nullptr) ||
      scan.end - end >= 8)
    return false;
  // Each course's DC values follow from the sums of the differences before it.
  for (unsigned t = 1; t < count; ++t) {
    std::copy(std::begin(courses[t - 1].predictors), std::end(courses[t - 1].predictors), courses[t].predictors);
    courses[t - 1].ForEachBlock([&](int position, std::int16_t difference, const std::int16_t*) {
      courses[t].predictors[scan.component[position]] += static_cast<std::uint32_t>(difference);
    });
  }
  return true;
}

// The courses of a scan with restart markers, one a piece: each interval (T.81 B.2.4.4) starts
// afresh (its DC
// values from 0) at a byte of its own, so a piece is a run of whole intervals walked without
// guessing. `starts`: where each interval begins. False where an interval is not its clean
// blocks followed by no more than the bits that fill its last byte.
bool CoursesByIntervals(const Scan& scan, const std::vector<std::size_t>& starts, std::vector<Course>& courses) {
  const std::size_t intervals = starts.size();
  if (static_cast<std::int64_t>(intervals) != (scan.blocks + scan.restartBlocks - 1) / scan.restartBlocks) return false;
  courses.resize(std::min(courses.size(), intervals));
  const std::size_t count = courses.size();
  std::vector<char> whole(count, 0);
  OnThreads(static_cast<unsigned>(count), [&](unsigned t) {
    const std::size_t first = intervals * t / count, last = intervals * (t + 1) / count;
    Course& course = courses[t];
    course.first = static_cast<std::int64_t>(first) * scan.restartBlocks;
    try {
      // Room for the piece's blocks, but no more than its bits can hold (see WalkPiece).
      const std::uint64_t bits = (last < intervals ? std::uint64_t{starts[last]} * 8 : scan.end) - std::uint64_t{starts[first]} * 8;
      const auto blocks = std::min<std::uint64_t>(
          static_cast<std::uint64_t>(std::min(static_cast<std::int64_t>(last - first) * scan.restartBlocks,
                                              scan.blocks - course.first)),
          bits / 2 + 16);
      course.own.Reserve(static_cast<std::size_t>(blocks), scan.Keeping(static_cast<std::size_t>(blocks)));
      for (std::size_t i = first; i < last; ++i) {
        std::uint64_t pos = std::uint64_t{starts[i]} * 8;
        const std::uint64_t end = i + 1 < intervals ? std::uint64_t{starts[i + 1]} * 8 : scan.end;
        const std::int64_t inInterval =
            std::min(scan.restartBlocks, scan.blocks - static_cast<std::int64_t>(i) * scan.restartBlocks);
        for (std::int64_t b = 0; b < inInterval; ++b)
          if (!course.own.Walk(scan, static_cast<int>(b % scan.positions), end, pos)) return;
        if (end - pos >= 8) return;  // bytes left before the marker, which libjpeg warns about
      }
      whole[t] = 1;
    } catch (const std::bad_alloc&) {
    }
  });
  return std::find(whole.begin(), whole.end(), 0) == whole.end();
}

}  // namespace

bool TakesEighth(const jpeg_decompress_struct& info) {
  if (!FrameReducesToEighth(info) || info.progressive_mode) return false;
  if (info.comps_in_scan != info.num_components || info.Ss != 0 || info.Se != DCTSIZE2 - 1 || info.Ah != 0 ||
      info.Al != 0)
    return false;
  bool listed[MAX_COMPS_IN_SCAN] = {};  // each component once, so that every pixel has all its samples
  for (int i = 0; i < info.comps_in_scan; ++i) {
    const jpeg_component_info& c = *info.cur_comp_info[i];
    if (c.component_index < 0 || c.component_index >= info.num_components || listed[c.component_index]) return false;
    listed[c.component_index] = true;
    // The header gives the tables' numbers unchecked; libjpeg checks them as it starts decoding.
    if (c.dc_tbl_no < 0 || c.dc_tbl_no >= NUM_HUFF_TBLS || c.ac_tbl_no < 0 || c.ac_tbl_no >= NUM_HUFF_TBLS ||
        info.dc_huff_tbl_ptrs[c.dc_tbl_no] == nullptr || info.ac_huff_tbl_ptrs[c.ac_tbl_no] == nullptr)
      return false;
  }
  return true;
}

QImage DecodeEighth(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, int pieces) {
  Scan scan;
  scan.components = info.comps_in_scan;
  Table tables[2][MAX_COMPS_IN_SCAN];
  int mostAcross = 1, mostDown = 1;
  for (int c = 0; c < info.num_components; ++c) {
    mostAcross = std::max(mostAcross, info.comp_info[c].h_samp_factor);
    mostDown = std::max(mostDown, info.comp_info[c].v_samp_factor);
  }
  for (int i = 0; i < scan.components; ++i) {
    const jpeg_component_info& c = *info.cur_comp_info[i];
    if (!Derive(*info.dc_huff_tbl_ptrs[c.dc_tbl_no], true, tables[0][i]) ||
        !Derive(*info.ac_huff_tbl_ptrs[c.ac_tbl_no], false, tables[1][i]))
      return {};
    scan.frameIndex[i] = c.component_index;
    scan.across[i] = c.h_samp_factor;
    scan.down[i] = c.v_samp_factor;
    scan.scale[i] = c.DCT_scaled_size;
    scan.spanAcross[i] = mostAcross / c.h_samp_factor;
    scan.spanDown[i] = mostDown / c.v_samp_factor;
    const JQUANT_TBL& quant = *info.quant_tbl_ptrs[c.quant_tbl_no];
    std::copy(std::begin(quant.quantval), std::end(quant.quantval), scan.quant[i].begin());
    for (int r = 0; r < c.v_samp_factor; ++r)
      for (int k = 0; k < c.h_samp_factor; ++k) {
        const int p = scan.positions++;
        scan.component[p] = i;
        scan.row[p] = r;
        scan.column[p] = k;
        scan.dc[p] = &tables[0][i];
        scan.ac[p] = &tables[1][i];
      }
  }
  // An MCU spans a pixel at 1/8 for each block across (and down) of the component with the most.
  scan.mcusAcross = (std::int64_t{info.output_width} + mostAcross - 1) / mostAcross;
  const std::int64_t mcusDown = (std::int64_t{info.output_height} + mostDown - 1) / mostDown;
  scan.blocks = scan.mcusAcross * mcusDown * scan.positions;
  const std::unique_ptr<unsigned char[]> coded(new (std::nothrow) unsigned char[size + kPadding]);
  if (!coded) return {};
  scan.restartBlocks = std::int64_t{info.restart_interval} * scan.positions;
  std::vector<std::size_t> starts;  // of the restart intervals
  std::size_t marker = 0;
  const std::int64_t codedBytes = Unstuff(data, size, coded.get(), scan.restartBlocks ? &starts : nullptr, marker);
  if (codedBytes <= 0 || data[marker + 1] != JPEG_EOI) return {};  // not even one block, or not the last scan
  std::memset(coded.get() + codedBytes, 0, kPadding);
  scan.data = coded.get();
  scan.end = static_cast<std::uint64_t>(codedBytes) * 8;

  std::vector<Course> courses(PiecesFor(static_cast<std::size_t>(codedBytes), pieces));
  std::vector<Walk> walks;
  if (!(scan.restartBlocks ? CoursesByIntervals(scan, starts, courses) : CoursesByGuessing(scan, walks, courses)))
    return {};
  const auto count = static_cast<unsigned>(courses.size());
  QImage image = NewImage(info.output_width, info.output_height, QImage::Format_RGB32);
  const Means means;
  const Rows rows{image.bits(), image.width(), image.height(), image.bytesPerLine()};
  std::vector<char> agreed(count);
  OnThreads(count, [&](unsigned t) { agreed[t] = PutSamples(scan, courses[t], means, rows); });
  if (std::find(agreed.begin(), agreed.end(), 0) != agreed.end()) return {};
  const std::int64_t height = image.height();
  OnThreads(count, [&](unsigned t) { ToColours(scan.components, rows, height * t / count, height * (t + 1) / count); });
  return image;
}

}  // namespace picture::detail
