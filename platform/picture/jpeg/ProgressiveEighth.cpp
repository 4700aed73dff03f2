// Decoding the scans of a progressive JPEG for what 1/8 needs of each block, side by side on
// threads (see ProgressiveEighth.h). What is decoded here is what libjpeg decodes without a
// warning, to the same values; anything else (a code that no table holds, data that ends early,
// a progression that libjpeg warns about or leaves rough, a marker other than tables, comments
// and application data between the scans) sends the picture back to libjpeg, which then gives
// what it always gives.
#include "platform/picture/jpeg/ProgressiveEighth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "platform/picture/jpeg/EighthBlocks.h"
#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

using namespace eighth;

// libjpeg's coefficients of a block: 64 of 16 bits.
constexpr std::int64_t kBlockBytes = DCTSIZE2 * 2;

// The coefficients in coding order that a block of 4:2:0 colour keeps, but its DC one.
constexpr std::uint64_t kKeptAc = [] {
  std::uint64_t kept = 0;
  for (int k = 1; k < DCTSIZE2; ++k)
    if (kKeptSlot[kNatural[k]] >= 0) kept |= std::uint64_t{1} << k;
  return kept;
}();

// Coefficients `from` up to but without `to` in coding order.
constexpr std::uint64_t Band(int from, int to) {
  const std::uint64_t below = to >= DCTSIZE2 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
  return from >= DCTSIZE2 ? 0 : below & (~std::uint64_t{0} << from);
}

// Zeroed memory straight from the system: its pages are zero already and are faulted in by the
// threads that first write them as they decode, not all here before they start.
template <class T>
class Zeroed {
 public:
  Zeroed() = default;
  Zeroed(Zeroed&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)), bytes_(other.bytes_) {}
  Zeroed& operator=(Zeroed&&) = delete;
  ~Zeroed() {
    if (memory_) munmap(memory_, bytes_);
  }

  bool Allocate(std::int64_t count) {
    bytes_ = static_cast<std::size_t>(count) * sizeof(T);
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    memory_ = memory == MAP_FAILED ? nullptr : static_cast<T*>(memory);
    return memory_ != nullptr;
  }
  T* get() const { return memory_; }
  T& operator[](std::size_t i) const { return memory_[i]; }

 private:
  T* memory_ = nullptr;
  std::size_t bytes_ = 0;
};

// A component's blocks as far as 1/8 needs them, in the grid that an interleaved scan codes (the
// blocks that fill the last MCUs included).
struct Plane {
  int frameIndex = 0;
  int across = 0, down = 0;             // its blocks in an MCU
  std::int64_t width = 0, height = 0;   // the blocks that a scan of this component alone codes
  std::int64_t stride = 0, rows = 0;    // the grid
  bool keeps = false;                   // reduced to 2x2 samples a block (4:2:0 colour)
  int spanAcross = 1, spanDown = 1;     // the pixels at 1/8 that a block covers
  std::array<int, DCTSIZE2> quant{};    // row by row
  int bits[DCTSIZE2];                   // as libjpeg counts them: the lowest bit coded so far, -1 none
  Zeroed<std::int16_t> dc;
  Zeroed<std::uint64_t> nonzero;        // bit k: the k-th coefficient in coding order is not zero
  Zeroed<std::int16_t> kept;            // kKept a block where it keeps them (see kKeptSlot)

  std::int16_t* Kept(std::int64_t block) { return keeps ? kept.get() + block * kKept : nullptr; }
};

// One scan: its components, what it codes of them, and where its coded bits are.
struct Scan {
  int count = 0;                              // components
  int plane[MAX_COMPS_IN_SCAN] = {};
  int dcTable[MAX_COMPS_IN_SCAN] = {};        // the tables' numbers
  int acTable[MAX_COMPS_IN_SCAN] = {};
  const Table* dc[MAX_COMPS_IN_SCAN] = {};    // of a first pass over the DC coefficients
  const Table* ac = nullptr;                  // of a pass over a band of the others
  // T.81 B.2.3: the band in coding order (Ss to Se) and the bits (successive approximation:
  // Ah, the point transform of the scan before, 0 for a first pass; Al, this one's).
  int Ss = 0, Se = 0, Ah = 0, Al = 0;
  std::int64_t mcusAcross = 0, mcusDown = 0;
  std::size_t at = 0;                         // where its coded bytes begin
  std::uint64_t end = 0;                      // their length in bits
  std::vector<std::pair<int, int>> after;     // (earlier scan, plane) whose rows it needs first
};

// The file's Huffman tables as the markers so far define them: those before the first scan as
// libjpeg's header read them, then those of the markers between the scans (T.81 B.2.4.2), which
// libjpeg reads only as it decodes.
struct Definitions {
  JHUFF_TBL table[2][NUM_HUFF_TBLS];  // DC, AC
  bool given[2][NUM_HUFF_TBLS] = {};
};

// Reads a marker's tables into `d`; false where libjpeg refuses them.
bool Define(const unsigned char* p, std::size_t length, Definitions& d) {
  while (length > 16) {
    const int index = p[0];
    int count = 0;
    JHUFF_TBL table{};
    for (int l = 1; l <= 16; ++l) count += table.bits[l] = p[l];
    length -= 17;
    p += 17;
    if (count > 256 || static_cast<std::size_t>(count) > length) return false;
    std::memcpy(table.huffval, p, static_cast<std::size_t>(count));
    length -= static_cast<std::size_t>(count);
    p += count;
    const int kind = index >> 4, number = index & 15;
    if (kind > 1 || number >= NUM_HUFF_TBLS) return false;
    d.table[kind][number] = table;
    d.given[kind][number] = true;
  }
  return length == 0;
}

// Reads the header of a scan after the first (after its length; T.81 B.2.3), which libjpeg reads
// only as it decodes, into `s`; false where libjpeg refuses it.
bool ReadScanHeader(const jpeg_decompress_struct& info, const unsigned char* p, std::size_t length, Scan& s) {
  if (length < 1) return false;
  s.count = p[0];
  if (s.count < 1 || s.count > MAX_COMPS_IN_SCAN || length != static_cast<std::size_t>(4 + 2 * s.count)) return false;
  for (int i = 0; i < s.count; ++i) {
    const int id = p[1 + 2 * i], tables = p[2 + 2 * i];
    int c = 0;
    while (c < info.num_components && info.comp_info[c].component_id != id) ++c;
    if (c == info.num_components) return false;
    for (int j = 0; j < i; ++j)
      if (s.plane[j] == c) return false;
    s.plane[i] = c;
    s.dcTable[i] = tables >> 4;
    s.acTable[i] = tables & 15;
  }
  s.Ss = p[1 + 2 * s.count];
  s.Se = p[2 + 2 * s.count];
  s.Ah = p[3 + 2 * s.count] >> 4;
  s.Al = p[3 + 2 * s.count] & 15;
  return true;
}

// The first scan, whose header libjpeg has read.
Scan FirstScan(const jpeg_decompress_struct& info) {
  Scan s;
  s.count = info.comps_in_scan;
  for (int i = 0; i < s.count; ++i) {
    s.plane[i] = info.cur_comp_info[i]->component_index;
    s.dcTable[i] = info.cur_comp_info[i]->dc_tbl_no;
    s.acTable[i] = info.cur_comp_info[i]->ac_tbl_no;
  }
  s.Ss = info.Ss;
  s.Se = info.Se;
  s.Ah = info.Ah;
  s.Al = info.Al;
  return s;
}

// The scans and what they decode into.
struct Picture {
  std::vector<Plane> planes;
  std::int64_t mcusAcross = 0, mcusDown = 0;  // of an interleaved scan
  std::vector<Scan> scans;
  std::vector<std::unique_ptr<Table>> tables;
  std::unique_ptr<unsigned char[]> coded;     // each scan's bytes without stuffed zeros, padded
  std::size_t codedSize = 0;

  // Checks the scan's progression as libjpeg does, without a warning (T.81 G.1.1.1: a DC band
  // alone, an AC band of one component, each pass one bit lower), and that its band was
  // never coded before where it codes it anew; derives its tables and finds the scans it follows.
  bool Plan(Scan& s, const Definitions& d) {
    const bool dcBand = s.Ss == 0;
    if (dcBand ? s.Se != 0 : s.Ss > s.Se || s.Se >= DCTSIZE2 || s.count != 1) return false;
    if ((s.Ah != 0 && s.Al != s.Ah - 1) || s.Al > 13) return false;
    for (int i = 0; i < s.count; ++i) {
      Plane& plane = planes[static_cast<std::size_t>(s.plane[i])];
      if (!dcBand && plane.bits[0] < 0) return false;
      for (int k = s.Ss; k <= s.Se; ++k) {
        if (plane.bits[k] != (s.Ah == 0 ? -1 : s.Ah)) return false;
        plane.bits[k] = s.Al;
      }
      const bool firstDc = dcBand && s.Ah == 0;
      if (firstDc || !dcBand) {
        const int kind = firstDc ? 0 : 1, number = firstDc ? s.dcTable[i] : s.acTable[i];
        if (number < 0 || number >= NUM_HUFF_TBLS || !d.given[kind][number]) return false;
        tables.push_back(std::make_unique<Table>());
        if (!Derive(d.table[kind][number], firstDc, *tables.back())) return false;
        (firstDc ? s.dc[i] : s.ac) = tables.back().get();
      }
    }
    if (s.count == 1) {
      const Plane& plane = planes[static_cast<std::size_t>(s.plane[0])];
      s.mcusAcross = plane.width;
      s.mcusDown = plane.height;
    } else {
      s.mcusAcross = mcusAcross;
      s.mcusDown = mcusDown;
    }
    for (std::size_t j = 0; j < scans.size(); ++j)
      for (int i = 0; i < s.count; ++i)
        for (int k = 0; k < scans[j].count; ++k)
          if (scans[j].plane[k] == s.plane[i] && scans[j].Ss <= s.Se && s.Ss <= scans[j].Se)
            s.after.emplace_back(static_cast<int>(j), s.plane[i]);
    return true;
  }

  // Reads the scans that follow the first one's header, each with the markers after it, to the
  // end marker. False where the file is not so.
  bool ReadScans(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, Scan first,
                 Definitions& d, const ProgressiveLimits& limits) {
    coded.reset(new (std::nothrow) unsigned char[size + static_cast<std::size_t>(limits.scans + 1) * kPadding]);
    if (!coded) return false;
    std::int64_t blocks = 0;
    std::size_t at = 0;
    Scan s = std::move(first);
    for (;;) {
      if (static_cast<int>(scans.size()) == limits.scans || !Plan(s, d)) return false;
      for (int i = 0; i < s.count; ++i) {
        const Plane& plane = planes[static_cast<std::size_t>(s.plane[i])];
        blocks += plane.width * plane.height;
      }
      if (blocks > limits.scanBlocks) return false;
      std::size_t marker = 0;
      const std::int64_t bytes = Unstuff(data + at, size - at, coded.get() + codedSize, nullptr, marker);
      if (bytes <= 0) return false;
      s.at = codedSize;
      s.end = static_cast<std::uint64_t>(bytes) * 8;
      codedSize += static_cast<std::size_t>(bytes);
      std::memset(coded.get() + codedSize, 0, kPadding);
      codedSize += kPadding;
      scans.push_back(std::move(s));
      at += marker;
      // The markers up to the next scan.
      for (;;) {
        if (size - at < 2 || data[at] != 0xFF) return false;
        const int code = data[at + 1];
        at += 2;
        if (code == JPEG_EOI) return true;
        if (size - at < 2) return false;
        const std::size_t length = std::size_t{data[at]} << 8 | data[at + 1];
        if (length < 2 || length > size - at) return false;
        const unsigned char* segment = data + at + 2;
        at += length;
        if (code == 0xC4) {  // tables
          if (!Define(segment, length - 2, d)) return false;
        } else if (code == 0xDA) {  // the next scan
          s = Scan{};
          if (!ReadScanHeader(info, segment, length - 2, s)) return false;
          break;
        } else if (code != JPEG_COM && (code < JPEG_APP0 || code > JPEG_APP0 + 15)) {
          return false;
        }
      }
    }
  }
};

// A function made twice, the processor choosing as the program loads: the thread sanitizer cannot
// start a program with such a choice, and its builds make the function once.
#if defined(__SANITIZE_THREAD__)
#define RUN_ALSO_WITH_POPCNT
#else
#define RUN_ALSO_WITH_POPCNT __attribute__((target_clones("popcnt", "default")))
#endif

// A scan's coded bits as they are read.
struct Bits {
  const unsigned char* data;
  std::uint64_t pos, end;

  // The next 64 bits, the first in the top bit (57 of them are good); false where the scan
  // needs bits past its end.
  bool Next(std::uint64_t& bits) const {
    if (pos > end) return false;
    bits = Peek(data, pos);
    return true;
  }
};

// The DC coefficient of a block in a first pass over them, from the component's last one, its
// difference coded as in a sequential scan and scaled by 2^Al (T.81 G.1.2.1, F.2.2.1).
bool FirstDc(const Table& table, int Al, Bits& in, int& last, std::int16_t& out) {
  std::uint64_t bits;
  if (!in.Next(bits)) return false;
  int length;
  const int size = Decode(table, bits, length);
  if (length == 0) return false;
  last += size == 0 ? 0 : Extend(static_cast<int>((bits << length) >> (64 - size)), size);
  in.pos += static_cast<unsigned>(length + size);
  const int value = last * (1 << Al);  // |last| stays below 2^15: larger values are refused
  if (value < -32767 || value > 32767) return false;
  out = static_cast<std::int16_t>(value);
  return true;
}

// One more bit of a block's DC coefficient, bit Al, sent as it stands (T.81 G.1.2.1).
bool RefineDc(int Al, Bits& in, std::int16_t& dc) {
  if (in.pos >= in.end) return false;
  if (Peek(in.data, in.pos) >> 63) dc = static_cast<std::int16_t>(dc | (1 << Al));
  ++in.pos;
  return true;
}

// The coefficients of the band in a first pass over them: which are not zero, and the values
// of those kept (if `kept`). `EOBRUN`: the blocks still to come that code nothing, a run of them
// coded as EOBn with n extra bits (T.81 G.1.2.2, Table G.1).
bool FirstAc(const Scan& s, Bits& in, int& EOBRUN, std::uint64_t& nonzero, std::int16_t* kept) {
  if (EOBRUN > 0) {
    --EOBRUN;
    return true;
  }
  for (int k = s.Ss; k <= s.Se; ++k) {
    std::uint64_t bits;
    if (!in.Next(bits)) return false;
    int length;
    const int symbol = Decode(*s.ac, bits, length);
    if (length == 0) return false;
    const int run = symbol >> 4, size = symbol & 15;
    in.pos += static_cast<unsigned>(length);
    if (size != 0) {
      k += run;
      if (k > s.Se) return false;  // libjpeg would put the value past the band
      const int value = Extend(static_cast<int>((bits << length) >> (64 - size)), size) * (1 << s.Al);
      if (value < -32767 || value > 32767) return false;
      in.pos += static_cast<unsigned>(size);
      nonzero |= std::uint64_t{1} << k;
      if (kept && kKeptSlot[kNatural[k]] > 0) kept[kKeptSlot[kNatural[k]]] = static_cast<std::int16_t>(value);
    } else if (run == 15) {
      k += 15;
    } else {
      EOBRUN = (1 << run) - 1;
      if (run != 0) {
        EOBRUN += static_cast<int>((bits << length) >> (64 - run));
        in.pos += static_cast<unsigned>(run);
      }
      break;
    }
  }
  return in.pos <= in.end;
}

// The correction bits of the coefficients `passed` (not zero before this scan), one each in
// coding order: applied to those kept, skipped for the others (T.81 G.1.2.3).
inline bool Correct(std::uint64_t passed, int Al, Bits& in, std::int16_t* kept) {
  if (kept) {
    const int p1 = 1 << Al;
    for (std::uint64_t each = passed & kKeptAc; each != 0; each &= each - 1) {
      const int k = std::countr_zero(each);
      const std::uint64_t at = in.pos + static_cast<unsigned>(std::popcount(passed & Band(0, k)));
      if (at >= in.end) return false;
      std::int16_t& v = kept[kKeptSlot[kNatural[k]]];
      if ((Peek(in.data, at) >> 63) && (v & p1) == 0) {
        const int raised = v >= 0 ? v + p1 : v - p1;
        if (raised < -32767 || raised > 32767) return false;
        v = static_cast<std::int16_t>(raised);
      }
    }
  }
  in.pos += static_cast<unsigned>(std::popcount(passed));
  return true;
}

// One more bit of the band's coefficients: `history` says which were not zero before, and
// `newly` receives those that this scan makes so. As libjpeg reads it: a code places a new
// coefficient after a run of still-zero ones, and every coefficient already not zero that the
// run passes (or that follows the end of the band's codes) takes a correction bit. Made also for
// processors that count the bits of a word in one instruction, which it does at every code.
RUN_ALSO_WITH_POPCNT bool RefineAc(const Scan& s, Bits& in, int& EOBRUN,
                                                                   std::uint64_t history, std::uint64_t& newly,
                                                                   std::int16_t* kept) {
  const std::uint64_t band = Band(s.Ss, s.Se + 1);
  history &= band;
  int k = s.Ss;
  if (EOBRUN == 0) {
    for (; k <= s.Se; ++k) {
      std::uint64_t bits;
      if (!in.Next(bits)) return false;
      int length;
      const int symbol = Decode(*s.ac, bits, length);
      if (length == 0) return false;
      int run = symbol >> 4;
      const int size = symbol & 15;
      in.pos += static_cast<unsigned>(length);
      bool negative = false;
      if (size != 0) {
        if (size != 1) return false;  // libjpeg warns of a bad code
        negative = ((bits << length) >> 63) == 0;
        ++in.pos;
      } else if (run != 15) {
        EOBRUN = 1 << run;
        if (run != 0) {
          EOBRUN += static_cast<int>((bits << length) >> (64 - run));
          in.pos += static_cast<unsigned>(run);
        }
        break;
      }
      // The (run + 1)-th coefficient from k on that is still zero; past the band where there
      // are fewer.
      std::uint64_t zeros = ~history & band & Band(k, DCTSIZE2);
      for (; run > 0 && zeros != 0; --run) zeros &= zeros - 1;
      const int target = zeros != 0 ? std::countr_zero(zeros) : s.Se + 1;
      if (zeros == 0 && size != 0) return false;  // libjpeg would put it past the band
      if (!Correct(history & Band(k, target), s.Al, in, kept)) return false;
      if (size != 0) {
        newly |= std::uint64_t{1} << target;
        if (kept && kKeptSlot[kNatural[target]] > 0)
          kept[kKeptSlot[kNatural[target]]] = static_cast<std::int16_t>(negative ? -(1 << s.Al) : 1 << s.Al);
      }
      k = target;
    }
  }
  if (EOBRUN > 0) {
    if (!Correct(history & Band(k, s.Se + 1), s.Al, in, kept)) return false;
    --EOBRUN;
  }
  return in.pos <= in.end;
}

// A row of blocks of a scan of one component.
bool DecodeRow(const Scan& s, Plane& plane, std::int64_t row, Bits& in, int& last, int& EOBRUN) {
  for (std::int64_t block = row * plane.stride, x = 0; x < s.mcusAcross; ++x, ++block) {
    const auto b = static_cast<std::size_t>(block);
    if (s.Ss == 0) {
      if (!(s.Ah == 0 ? FirstDc(*s.dc[0], s.Al, in, last, plane.dc[b]) : RefineDc(s.Al, in, plane.dc[b])))
        return false;
      continue;
    }
    // Scans of other bands of the component may set their bits of the same word meanwhile.
    std::atomic_ref<std::uint64_t> nonzero(plane.nonzero[b]);
    std::uint64_t newly = 0;
    const bool decoded = s.Ah == 0 ? FirstAc(s, in, EOBRUN, newly, plane.Kept(block))
                                     : RefineAc(s, in, EOBRUN, nonzero.load(std::memory_order_relaxed), newly,
                                                plane.Kept(block));
    if (newly != 0) nonzero.fetch_or(newly, std::memory_order_relaxed);
    if (!decoded) return false;
  }
  return true;
}

// Decodes the scans on the threads, each as soon as a thread is free, in the order of the file; a
// scan waits for the rows that it refines of the scans before it. The rows done are counted
// under one lock and every wait is for a condition checked under it, so that no wake-up is lost
// between a scan that checks and one that moves on.
class Decoding {
 public:
  explicit Decoding(Picture& p)
      : p_(p), done_(p.scans.size(), 0), moved_(std::make_unique<std::condition_variable[]>(p.scans.size())) {}

  // A thread's part: scans taken in turn until none is left.
  void Work() {
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= p_.scans.size()) return;
      if (!failed_.load(std::memory_order_relaxed) && !Run(i)) failed_.store(true);
      // Waiting scans go on (and, where this one failed, find that they are done for).
      Done(i, INT_MAX);
    }
  }
  bool Failed() const { return failed_.load(); }

 private:
  // Records that scan `i` has decoded `rows` MCU rows, and wakes the scans that wait.
  void Done(std::size_t i, int rows) {
    {
      const std::lock_guard lock(mutex_);
      done_[i] = rows;
    }
    moved_[i].notify_all();
  }

  // Waits until the scans that scan `i` follows are past what its MCU row `row` reads.
  void Await(const Scan& s, std::int64_t row) {
    for (const auto& [j, c] : s.after) {
      const Scan& earlier = p_.scans[static_cast<std::size_t>(j)];
      const int down = p_.planes[static_cast<std::size_t>(c)].down;
      const std::int64_t last = s.count > 1 ? (row + 1) * down - 1 : row;  // the plane's last block row read
      const auto need = static_cast<int>(std::min(earlier.mcusDown, (earlier.count > 1 ? last / down : last) + 1));
      const auto scan = static_cast<std::size_t>(j);
      std::unique_lock lock(mutex_);
      moved_[scan].wait(lock, [&] { return done_[scan] >= need; });
    }
  }

  bool Run(std::size_t i) {
    const Scan& s = p_.scans[i];
    Bits in{p_.coded.get() + s.at, 0, s.end};
    int last[MAX_COMPS_IN_SCAN] = {};  // each component's last DC value
    int EOBRUN = 0;
    for (std::int64_t row = 0; row < s.mcusDown; ++row) {
      Await(s, row);
      if (failed_.load(std::memory_order_relaxed)) return false;
      if (s.count > 1) {
        if (!InterleavedRow(s, row, in, last)) return false;
      } else {
        if (!DecodeRow(s, p_.planes[static_cast<std::size_t>(s.plane[0])], row, in, last[0], EOBRUN)) return false;
      }
      Done(i, static_cast<int>(row + 1));
    }
    return s.end - in.pos < 8;  // bytes left before the marker, which libjpeg warns about
  }

  // A row of MCUs of a scan of several components, which codes only DC coefficients.
  bool InterleavedRow(const Scan& s, std::int64_t row, Bits& in, int* last) {
    for (std::int64_t mcu = 0; mcu < s.mcusAcross; ++mcu)
      for (int i = 0; i < s.count; ++i) {
        Plane& plane = p_.planes[static_cast<std::size_t>(s.plane[i])];
        for (int y = 0; y < plane.down; ++y)
          for (int x = 0; x < plane.across; ++x) {
            std::int16_t& dc =
                plane.dc[static_cast<std::size_t>((row * plane.down + y) * plane.stride + mcu * plane.across + x)];
            if (!(s.Ah == 0 ? FirstDc(*s.dc[i], s.Al, in, last[i], dc) : RefineDc(s.Al, in, dc))) return false;
          }
      }
    return true;
  }

  Picture& p_;
  std::mutex mutex_;
  std::vector<int> done_;  // each scan's MCU rows decoded, under mutex_
  std::unique_ptr<std::condition_variable[]> moved_;  // each scan's: it has decoded more rows
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
};

// Writes the samples of the planes' blocks in rows [from, to) of `rows` into their pixels.
// False where Means::Quarters leaves a block to libjpeg.
bool PutSamples(const Picture& p, const Means& means, const Rows& rows, std::int64_t from, std::int64_t to) {
  for (const Plane& plane : p.planes) {
    for (std::int64_t y = from / plane.spanDown; y < plane.height && y * plane.spanDown < to; ++y)
      for (std::int64_t x = 0; x < plane.width; ++x) {
        const std::int64_t block = y * plane.stride + x;
        const std::int16_t dc = plane.dc[static_cast<std::size_t>(block)];
        if (!plane.keeps) {
          rows.Put(x * plane.spanAcross, y * plane.spanDown, plane.spanAcross, plane.spanDown, plane.frameIndex,
                   means.Mean(dc, plane.quant[0]));
          continue;
        }
        std::int16_t coefficients[kKept];
        std::copy_n(plane.kept.get() + block * kKept, kKept, coefficients);
        coefficients[0] = dc;
        unsigned char quarters[4];
        if (!means.Quarters(coefficients, plane.quant, quarters)) return false;
        for (int q = 0; q < 4; ++q) rows.Put(2 * x + q % 2, 2 * y + q / 2, plane.frameIndex, quarters[q]);
      }
  }
  return true;
}

}  // namespace

bool TakesProgressiveEighth(const jpeg_decompress_struct& info) {
  if (!FrameReducesToEighth(info) || !info.progressive_mode || info.restart_interval != 0) return false;
  // The scans name the components by their numbers, which must tell them apart.
  for (int c = 1; c < info.num_components; ++c)
    for (int d = 0; d < c; ++d)
      if (info.comp_info[c].component_id == info.comp_info[d].component_id) return false;
  return true;
}

QImage DecodeProgressiveEighth(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size,
                               int threads, const ProgressiveLimits& limits) {
  Picture p;
  int mostAcross = 1, mostDown = 1;
  for (int c = 0; c < info.num_components; ++c) {
    mostAcross = std::max(mostAcross, info.comp_info[c].h_samp_factor);
    mostDown = std::max(mostDown, info.comp_info[c].v_samp_factor);
  }
  p.mcusAcross = (std::int64_t{info.image_width} + 8 * mostAcross - 1) / (8 * mostAcross);
  p.mcusDown = (std::int64_t{info.image_height} + 8 * mostDown - 1) / (8 * mostDown);
  std::int64_t coefficientBytes = 0;
  p.planes.resize(static_cast<std::size_t>(info.num_components));
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    Plane& plane = p.planes[static_cast<std::size_t>(c)];
    plane.frameIndex = c;
    plane.across = component.h_samp_factor;
    plane.down = component.v_samp_factor;
    plane.width = component.width_in_blocks;
    plane.height = component.height_in_blocks;
    plane.stride = p.mcusAcross * plane.across;
    plane.rows = p.mcusDown * plane.down;
    plane.keeps = component.DCT_scaled_size == 2;
    plane.spanAcross = mostAcross / plane.across;
    plane.spanDown = mostDown / plane.down;
    const JQUANT_TBL& quant = *info.quant_tbl_ptrs[component.quant_tbl_no];
    std::copy(std::begin(quant.quantval), std::end(quant.quantval), plane.quant.begin());
    std::fill(std::begin(plane.bits), std::end(plane.bits), -1);
    coefficientBytes += plane.stride * plane.rows * kBlockBytes;
  }
  // Where libjpeg might run out of its working memory, it decides.
  if (coefficientBytes > limits.memory / 2) return {};
  Definitions d;
  for (int n = 0; n < NUM_HUFF_TBLS; ++n) {
    if (info.dc_huff_tbl_ptrs[n]) d.table[0][n] = *info.dc_huff_tbl_ptrs[n], d.given[0][n] = true;
    if (info.ac_huff_tbl_ptrs[n]) d.table[1][n] = *info.ac_huff_tbl_ptrs[n], d.given[1][n] = true;
  }
  if (!p.ReadScans(info, data, size, FirstScan(info), d, limits)) return {};
  for (const Plane& plane : p.planes)
    for (const int bits : plane.bits)
      if (bits != 0) return {};  // left rough, which libjpeg smooths
  for (Plane& plane : p.planes) {
    const std::int64_t blocks = plane.stride * plane.rows;
    if (!plane.dc.Allocate(blocks) || !plane.nonzero.Allocate(blocks) ||
        (plane.keeps && !plane.kept.Allocate(blocks * kKept)))
      return {};
  }
  const unsigned hardware = Cores();
  const auto count = static_cast<unsigned>(
      std::min<std::size_t>(p.scans.size(), threads > 0 ? static_cast<unsigned>(threads) : hardware));
  Decoding decoding(p);
  OnThreads(count, [&](unsigned) { decoding.Work(); });
  if (decoding.Failed()) return {};

  QImage image = NewImage(info.output_width, info.output_height, QImage::Format_RGB32);
  const Means means;
  const Rows rows{image.bits(), image.width(), image.height(), image.bytesPerLine()};
  const std::int64_t height = image.height();
  // Bands of rows that begin at even rows, so that a block's two rows of samples lie in one.
  const auto bands = static_cast<unsigned>(std::clamp<std::int64_t>(height / 2, 1, hardware));
  const auto bandStart = [&](unsigned t) { return t == bands ? height : height / 2 * t / bands * 2; };
  std::vector<char> agreed(bands);
  OnThreads(bands, [&](unsigned t) {
    const std::int64_t from = bandStart(t), to = bandStart(t + 1);
    agreed[t] = PutSamples(p, means, rows, from, to);
    if (agreed[t]) ToColours(info.num_components, rows, from, to);
  });
  if (std::find(agreed.begin(), agreed.end(), 0) != agreed.end()) return {};
  return image;
}

}  // namespace picture::detail
