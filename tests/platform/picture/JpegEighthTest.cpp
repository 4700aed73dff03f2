// A picture shown at 1/8 is decoded on threads: a baseline one walked in pieces, a progressive
// one scan by scan. It must have exactly the pixels that libjpeg gives, and damaged data must
// come to what libjpeg makes of it.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/jpeg/BaselineEighth.h"
#include "platform/picture/jpeg/EndMarker.h"
#include "platform/picture/jpeg/EighthOnThreads.h"
#include "platform/picture/jpeg/ProgressiveEighth.h"
#include "platform/picture/Picture.h"
#include "platform/picture/PictureQt.h"
#include "tests/platform/picture/JpegCoefficients.h"
#include "tests/platform/picture/JpegWriter.h"
#include "tests/support/TempDir.h"

namespace {

using picturetest::Coding;
using picturetest::Colour;
using picturetest::Encode;
using picturetest::Photo;
using picturetest::WithCoefficient;
using testsupport::TempDir;

// The picture at 1/8 that the walk (or for a progressive file, the decode scan by scan) gives
// for `file` on `pieces` threads, null where it leaves it to libjpeg.
QImage Walked(const std::string& file, int pieces) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  info.scale_num = 1;
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  const unsigned char* data = info.src->next_input_byte;
  const std::size_t size = info.src->bytes_in_buffer;
  QImage image;
  if (info.progressive_mode) {
    EXPECT_TRUE(picture::detail::TakesProgressiveEighth(info));
    image = picture::detail::DecodeProgressiveEighth(info, data, size, pieces, {100, 1 << 24, 1 << 30});
  } else {
    EXPECT_TRUE(picture::detail::TakesEighth(info));
    image = picture::detail::DecodeEighth(info, data, size, pieces);
  }
  jpeg_destroy_decompress(&info);
  return image;
}

// The picture, or the reason it is refused, when the file at `path` is shown in a box so small
// that it is decoded at 1/8 (pieces -1: by libjpeg alone).
struct Outcome {
  std::optional<QImage> image;
  std::string reason;
};
Outcome ShownSmall(const std::string& path, int pieces) {
  Outcome outcome;
  try {
    files::FileStream file(text::FromUtf8(path), files::FileStream::Mode::Read);
    picture::detail::JpegOptions options;
    options.boxWidth = options.boxHeight = 1;
    options.eighthThreads = pieces;
    outcome.image = picture::detail::DecodeJpeg(file, options);
  } catch (const platform::PictureError& e) {
    outcome.reason = text::ToUtf8(e.Message());
  }
  return outcome;
}

TEST(JpegEighth, EveryCutIntoPiecesGivesLibjpegsPixels) {
  if (!picture::detail::ThreadsReproduceLibjpeg()) GTEST_SKIP() << "a libjpeg whose pixels the threads do not reproduce";
  struct Case {
    const char* name;
    QImage picture;
    Coding coding;
  };
  const QImage photo = Photo(1003, 611, 120);
  const Case cases[] = {
      {"photo, standard tables", photo, {}},
      {"photo, own tables", photo, {false, true, 95}},
      {"smooth, own tables", Photo(640, 480, 0), {false, true, 75}},
      {"grey photo", Photo(517, 333, 200), {true, false, 92}},
      {"4:2:0 photo, standard tables", photo, {false, false, 90, Colour::Half}},
      {"4:2:0 photo, own tables", Photo(1203, 917, 60), {false, true, 80, Colour::Half}},
      {"4:2:0, smooth", Photo(640, 480, 0), {false, false, 75, Colour::Half}},
      {"photo, a restart every 7 MCUs", photo, {false, false, 90, Colour::Full, 7}},
      {"4:2:0 photo, own tables, a restart every 100 MCUs", Photo(1203, 917, 60), {false, true, 80, Colour::Half, 100}},
      {"4:2:2 photo, own tables", Photo(1203, 917, 60), {false, true, 85, Colour::HalfAcross}},
      {"4:4:0 photo", photo, {false, false, 90, Colour::HalfDown}},
      {"4:2:2 photo, a restart every 9 MCUs", photo, {false, false, 90, Colour::HalfAcross, 9}},
      {"progressive photo", photo, {false, false, 90, Colour::Full, 0, true}},
      {"progressive 4:2:2 photo", Photo(1203, 917, 60), {false, false, 90, Colour::HalfAcross, 0, true}},
      {"progressive 4:4:0 photo", photo, {false, false, 88, Colour::HalfDown, 0, true}},
      {"progressive 4:2:0 photo", Photo(1203, 917, 60), {false, false, 90, Colour::Half, 0, true}},
      {"progressive 4:2:0, smooth", Photo(640, 480, 0), {false, false, 75, Colour::Half, 0, true}},
      {"progressive grey photo", Photo(517, 333, 200), {true, false, 92, Colour::Full, 0, true}},
      // DC scans of one component each, refined together; bands first coded at their last bit,
      // and others refined twice.
      {"progressive 4:2:0 photo, scans of another kind", Photo(1003, 611, 120),
       {false, false, 85, Colour::Half, 0, false,
        {{1, {0}, 0, 0, 0, 1}, {1, {1}, 0, 0, 0, 1}, {1, {2}, 0, 0, 0, 1}, {1, {0}, 1, 2, 0, 2},
         {1, {1}, 1, 63, 0, 0}, {1, {0}, 3, 63, 0, 2}, {1, {0}, 1, 63, 2, 1}, {3, {0, 1, 2}, 0, 0, 1, 0},
         {1, {0}, 1, 63, 1, 0}, {1, {2}, 1, 9, 0, 1}, {1, {2}, 10, 63, 0, 0}, {1, {2}, 1, 9, 1, 0}}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Encode(c.picture, c.coding);
    const std::string path = dir.Write("picture.jpg", file);
    const Outcome usual = ShownSmall(path, -1);
    ASSERT_TRUE(usual.image) << usual.reason;
    ASSERT_EQ(usual.image->size(), QSize((c.picture.width() + 7) / 8, (c.picture.height() + 7) / 8));
    for (const int pieces : {1, 2, 3, 8, 41}) {  // for a progressive file: at most a thread a scan
      SCOPED_TRACE(pieces);
      const QImage walked = Walked(file, pieces);
      ASSERT_FALSE(walked.isNull());
      EXPECT_EQ(walked, *usual.image);
    }
    EXPECT_EQ(*ShownSmall(path, 0).image, *usual.image);
  }
}

// Where the marker after the one at `at` begins: the first 0xFF byte that neither a stuffed zero
// nor a restart number follows.
std::size_t NextMarker(const std::string& file, std::size_t at) {
  for (std::size_t i = at + 2; i + 1 < file.size(); ++i)
    if (file[i] == '\xFF' && file[i + 1] != '\x00' && (file[i + 1] & 0xF8) != 0xD0) return i;
  return std::string::npos;
}

TEST(JpegEighth, DamagedDataComesToWhatLibjpegMakesOfIt) {
  if (!picture::detail::ThreadsReproduceLibjpeg()) GTEST_SKIP() << "a libjpeg whose pixels the threads do not reproduce";
  const std::string file = Encode(Photo(800, 600, 120), {});
  const std::size_t scan = file.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  const std::size_t middle = scan + (file.size() - scan) / 2;
  std::string flipped = file;
  for (std::size_t i = middle; i < middle + 40; i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  std::string fill = file;
  fill.insert(middle, "\xFF\xFF\x00", 3);
  // With restart markers: the fifth one's number changed, bytes before it, or it left out.
  const std::string restarting = Encode(Photo(800, 600, 120), {false, false, 90, Colour::Half, 50});
  std::size_t restart = restarting.find("\xFF\xDA");
  for (int seen = 0; seen < 5; ++restart)
    if (restarting[restart] == '\xFF' && (restarting[restart + 1] & 0xF8) == 0xD0) ++seen;
  --restart;
  ASSERT_EQ(restarting[restart + 1], '\xD4');
  std::string renumbered = restarting;
  renumbered[restart + 1] = '\xD6';
  std::string padded = restarting;
  padded.insert(restart, "\x12\x34");
  std::string unmarked = restarting;
  unmarked.erase(restart, 2);
  // A progressive file: cut within its last scan, bytes changed in it, its first scan left out
  // (the first pass over the DC coefficients, which every later one needs), a table of steps
  // given again between its scans, and a comment between them.
  const std::string progressive = Encode(Photo(800, 600, 120), {false, false, 90, Colour::Half, 0, true});
  const std::size_t firstScan = progressive.find("\xFF\xDA"), secondScan = progressive.find("\xFF\xDA", firstScan + 2);
  const std::size_t lastScan = progressive.rfind("\xFF\xDA");
  const std::size_t inLastScan = lastScan + (progressive.size() - lastScan) / 2;
  std::string progressiveFlipped = progressive;
  for (std::size_t i = inLastScan; i < inLastScan + 40; i += 7)
    progressiveFlipped[i] = static_cast<char>(progressiveFlipped[i] ^ 0x5A);
  std::string withoutDc = progressive;
  withoutDc.erase(firstScan, NextMarker(progressive, firstScan) - firstScan);
  const std::size_t steps = progressive.find("\xFF\xDB");
  std::string stepsAgain = progressive;
  stepsAgain.insert(secondScan, progressive.substr(steps, NextMarker(progressive, steps) - steps));
  std::string commented = progressive;
  commented.insert(secondScan, "\xFF\xFE\x00\x04hi", 6);
  struct Case {
    const char* name;
    std::string bytes;
    bool left;  // whether the walk must leave the file to libjpeg
  };
  const Case cases[] = {
      {"cut short, then the end marker", file.substr(0, middle) + "\xFF\xD9", true},
      {"cut short", file.substr(0, middle), false},
      {"a restart marker within the data", file.substr(0, middle) + "\xFF\xD0" + file.substr(middle), false},
      {"fill bytes before a stuffed zero", fill, true},
      {"a comment after the data", file.substr(0, file.size() - 2) + "\xFF\xFE\x00\x04hi\xFF\xD9", true},
      {"bytes changed within the data", flipped, false},
      // The largest value a baseline file codes, in the corner of a block of colour at half
      // resolution, times its quantization step: past what libjpeg's vector transform holds.
      {"a restart marker out of turn", renumbered, true},
      {"bytes before a restart marker", padded, true},
      {"a restart marker left out", unmarked, true},
      {"a colour coefficient past the reduced transform's range",
       WithCoefficient(Encode(Photo(96, 64, 120), {false, false, 50, Colour::Half}), 1, 63, 1023), true},
      // A colour DC coefficient whose quarters come to 637, within 16 bits at every step of the
      // transform, but past the 511 after which libjpeg's C transform wraps and its vector one
      // saturates.
      {"a colour block's mean past the range where libjpeg's transforms agree",
       WithCoefficient(Encode(Photo(96, 64, 120), {false, false, 50, Colour::Half}), 1, 0, 300), true},
      {"progressive, cut short in the last scan, then the end marker",
       progressive.substr(0, inLastScan) + "\xFF\xD9", true},
      {"progressive, bytes changed in the last scan", progressiveFlipped, false},
      {"progressive, without the first pass over the DC coefficients", withoutDc, true},
      {"progressive, the steps given again between the scans", stepsAgain, true},
      {"progressive, a comment between the scans", commented, false},
      // Smoothed by libjpeg where the last bits of the coefficients are not coded.
      {"progressive, the last bit of the luminance left out", Encode(Photo(400, 300, 120),
       {false, false, 90, Colour::Half, 0, false,
        {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 1}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}}}), true},
      {"progressive, a colour coefficient past the reduced transform's range",
       WithCoefficient(Encode(Photo(96, 64, 120), {false, false, 50, Colour::Half}), 1, 63, 1023,
                       [](jpeg_compress_struct& out) { jpeg_simple_progression(&out); }), true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("damaged.jpg", c.bytes);
    const Outcome usual = ShownSmall(path, -1), walked = ShownSmall(path, 6);
    EXPECT_EQ(walked.reason, usual.reason);
    ASSERT_EQ(walked.image.has_value(), usual.image.has_value());
    if (usual.image) {
      EXPECT_EQ(*walked.image, *usual.image);
    }
    if (c.left) {
      EXPECT_TRUE(Walked(c.bytes, 6).isNull());
    } else if (usual.image) {
      EXPECT_FALSE(Walked(c.bytes, 6).isNull());
    }
  }
}

// A code that no table holds, within a piece whose guessed walk was in step from its start:
// the walk starts again past it and falls into step with the blocks after, yet libjpeg refuses
// the file at that code, and so must the walk, whether the blocks after it are in the same
// piece or begin the next one. The picture is grey blocks of black and white in turn at quality
// 100, each coded in 3 bytes whose DC code begins with eight ones, so that sixteen ones put
// between two blocks are a bad code from every bit up to the next block.
TEST(JpegEighth, ABadCodeWithinAGuessedWalkLeavesThePictureToLibjpeg) {
  if (!picture::detail::ThreadsReproduceLibjpeg()) GTEST_SKIP() << "a libjpeg whose pixels the threads do not reproduce";
  // Odd across, so that every block differs from the one before; an odd count of blocks, so that
  // the two pieces of the damaged data meet where the block after the middle one begins.
  constexpr int kAcross = 61, kDown = 41, kBlocks = kAcross * kDown;
  QImage blocks(8 * kAcross, 8 * kDown, QImage::Format_RGB32);
  for (int y = 0; y < blocks.height(); ++y)
    for (int x = 0; x < blocks.width(); ++x) blocks.setPixel(x, y, (y / 8 * kAcross + x / 8) % 2 ? 0xFFFFFFFF : 0xFF000000);
  const std::string file = Encode(blocks, {true, false, 100});
  const std::size_t sos = file.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  const std::size_t data = sos + 2 + (static_cast<unsigned char>(file[sos + 2]) << 8 | static_cast<unsigned char>(file[sos + 3]));
  std::size_t codedBytes = 0;  // without the stuffed zeros
  for (std::size_t i = data; i + 2 < file.size(); i += file[i] == '\xFF' ? 2 : 1) ++codedBytes;
  ASSERT_EQ(codedBytes, std::size_t{3} * kBlocks);
  TempDir dir;
  const Outcome whole = ShownSmall(dir.Write("whole.jpg", file), 2);
  ASSERT_TRUE(whole.image) << whole.reason;
  ASSERT_FALSE(Walked(file, 2).isNull());
  for (const int before : {kBlocks / 4, kBlocks / 2}) {  // the blocks before the bad code
    SCOPED_TRACE(before);
    std::size_t at = data;
    for (int coded = 0; coded < 3 * before; ++coded) at += file[at] == '\xFF' ? 2 : 1;
    std::string damaged = file;
    damaged.insert(at, "\xFF\x00\xFF\x00", 4);
    const std::string path = dir.Write("damaged.jpg", damaged);
    const Outcome usual = ShownSmall(path, -1), walked = ShownSmall(path, 2);
    EXPECT_FALSE(usual.image);
    EXPECT_EQ(walked.reason, usual.reason);
    EXPECT_FALSE(walked.image);
    EXPECT_TRUE(Walked(damaged, 2).isNull());
  }
}

// Damaged progressive files decoded over and over, several at once and each on seven threads,
// where scans wait for the rows of the scans before them: every decode must end, with what
// libjpeg makes of the file. A decode that stops moving (a wake-up lost between the scans)
// ends the program with the files in flight named, rather than hanging the suite.
TEST(JpegEighth, DamagedProgressiveFilesDecodedAtOnceOnManyThreadsAllEnd) {
  constexpr int kLoaders = 6, kThreads = 7, kRuns = 3, kFlipsPerFile = 16;
  const Colour colours[] = {Colour::HalfAcross, Colour::Half, Colour::Full, Colour::HalfDown};
  TempDir dir;
  std::vector<std::string> paths;
  for (const Colour colour : colours) {
    const std::string file = Encode(Photo(400, 300, 90), {false, false, 90, colour, 0, true});
    const std::size_t coded = file.find("\xFF\xDA");
    paths.push_back(dir.Write("whole-" + std::to_string(paths.size()) + ".jpg", file));
    for (int i = 0; i < kFlipsPerFile; ++i) {  // one bit each, spread over all the scans
      std::string flipped = file;
      const std::size_t at = coded + (file.size() - coded) * static_cast<std::size_t>(i) / kFlipsPerFile + 5;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << (i % 8)));
      paths.push_back(dir.Write("flipped-" + std::to_string(paths.size()) + ".jpg", flipped));
    }
  }
  std::vector<Outcome> expected;
  for (const std::string& path : paths) expected.push_back(ShownSmall(path, -1));

  std::mutex mutex;
  std::condition_variable moved;
  int finished = 0;                                  // loaders done with all their runs
  long decodes = 0;                                  // decodes ended so far
  std::vector<const std::string*> inFlight(kLoaders);  // each loader's file, null between files
  std::chrono::steady_clock::duration longest{};
  std::atomic<int> mismatches{0};
  std::vector<std::jthread> loaders;
  for (int t = 0; t < kLoaders; ++t)
    loaders.emplace_back([&, t] {
      for (int run = 0; run < kRuns; ++run)
        for (std::size_t k = 0; k < paths.size(); ++k) {
          const std::size_t f = (k + static_cast<std::size_t>(t) * paths.size() / kLoaders) % paths.size();
          {
            const std::lock_guard lock(mutex);
            inFlight[static_cast<std::size_t>(t)] = &paths[f];
          }
          const auto start = std::chrono::steady_clock::now();
          const Outcome outcome = ShownSmall(paths[f], kThreads);
          const auto took = std::chrono::steady_clock::now() - start;
          if (outcome.reason != expected[f].reason || outcome.image != expected[f].image) ++mismatches;
          {
            const std::lock_guard lock(mutex);
            inFlight[static_cast<std::size_t>(t)] = nullptr;
            ++decodes;
            longest = std::max(longest, took);
          }
          moved.notify_all();
        }
      {
        const std::lock_guard lock(mutex);
        ++finished;
      }
      moved.notify_all();
    });
  {
    // The watchdog: a minute without any decode ending is a hang, whatever the machine's load.
    std::unique_lock lock(mutex);
    while (finished < kLoaders) {
      const long before = decodes;
      if (!moved.wait_for(lock, std::chrono::minutes(1), [&] { return finished == kLoaders || decodes != before; })) {
        std::fprintf(stderr, "No decode has ended for a minute; in flight:\n");
        for (const std::string* path : inFlight)
          if (path) std::fprintf(stderr, "  %s\n", path->c_str());
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  loaders.clear();
  EXPECT_EQ(mismatches.load(), 0);
  const auto longestMs = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
  std::printf("%zu files, %d loaders at once on %d threads each, %d runs: %ld decodes, the longest %lld ms\n",
              paths.size(), kLoaders, kThreads, kRuns, decodes, static_cast<long long>(longestMs));
}

// The most memory that this process has held since the last call, above what it held then.
class PeakSince {
 public:
  PeakSince() : start_(Field("VmRSS:")) { std::ofstream("/proc/self/clear_refs") << "5"; }
  std::int64_t Bytes() const { return Field("VmHWM:") - start_; }

 private:
  static std::int64_t Field(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(name, 0) == 0) return std::stoll(line.substr(name.size())) * 1024;  // in kB
    return 0;
  }
  std::int64_t start_;
};

// A photo with a great deal after its end marker (a hole in a sparse file, which costs no disk)
// is decoded at 1/8 from its own bytes alone: the memory of a small photo, the pixels of the
// photo without the rest. Bytes within its coded data, before its end marker, are read in
// pieces, and refused as libjpeg refuses them.
TEST(JpegEighth, ReadsOnlyThePicturesOwnBytesWhateverFollows) {
  constexpr std::int64_t kMiB = 1024 * 1024;
  // A 640 x 480 photo takes a few (several times that under a sanitizer); with the rest, hundreds.
  constexpr std::int64_t kMostHeld = 96 * kMiB;
  const std::string baseline = Encode(Photo(640, 480, 120), {false, false, 90, Colour::Half});
  const std::string progressive = Encode(Photo(640, 480, 120), {false, false, 90, Colour::HalfAcross, 0, true});
  struct Case {
    const char* name;
    const std::string& photo;
    std::int64_t appended;
    bool beforeTheEnd;  // put before the end marker, within the last scan's coded data
    bool throughTheLoader;  // within its file size limit; else straight through the decoder
  } const cases[] = {
      {"baseline, 500 MiB after it, loaded", baseline, 500 * kMiB, false, true},
      {"progressive, 500 MiB after it, loaded", progressive, 500 * kMiB, false, true},
      {"baseline, 3 GiB after it", baseline, 3072 * kMiB, false, false},
      {"progressive, 3 GiB after it", progressive, 3072 * kMiB, false, false},
      {"baseline, 256 MiB of zeros before its end marker", baseline, 256 * kMiB, true, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = dir.Write("whole.jpg", c.photo);
    const Outcome expected = ShownSmall(whole, -1);
    ASSERT_TRUE(expected.image);
    const std::string path = dir.Write("appended.jpg", c.beforeTheEnd ? c.photo.substr(0, c.photo.size() - 2) : c.photo);
    std::filesystem::resize_file(path, c.photo.size() + static_cast<std::uintmax_t>(c.appended));
    if (c.beforeTheEnd) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(0, std::ios::end);
      file << "\xFF\xD9";
    }
    const PeakSince peak;
    if (c.throughTheLoader) {
      try {
        const QImage image = picture::ShownImage(picture::LoadForView(text::FromUtf8(path), 1, 1), QSize(1, 1));
        EXPECT_FALSE(c.beforeTheEnd) << "shown, with bytes within its coded data";
        EXPECT_EQ(image, *expected.image);
      } catch (const platform::PictureError& e) {
        EXPECT_TRUE(c.beforeTheEnd) << text::ToUtf8(e.Message());
      }
    } else {
      const Outcome outcome = ShownSmall(path, 0);
      ASSERT_TRUE(outcome.image) << outcome.reason;
      EXPECT_EQ(*outcome.image, *expected.image);
    }
    EXPECT_LT(peak.Bytes(), kMostHeld);
    std::printf("%s: %lld KiB at most\n", c.name, static_cast<long long>(peak.Bytes() / 1024));
  }
}

// The end marker is found wherever the bytes after the first scan's header arrive in pieces:
// past stuffed zeros, restart markers, fill bytes, segments between the scans (a comment that
// names the end marker too), and stray bytes; not in what follows it.
TEST(JpegEighth, FindsTheEndMarkerAsTheBytesArrive) {
  const std::string photo = Encode(Photo(160, 120, 120), {false, false, 90, Colour::Half, 3});
  const std::string progressive = Encode(Photo(160, 120, 120), {false, false, 90, Colour::Half, 0, true});
  const std::size_t secondScan = progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2);
  std::string between = progressive;
  between.insert(secondScan, std::string("\x12\xFF\xFF\xFE\x00\x06\xFF\xD9\xFF\x00\xFF\xFF", 12));
  struct Case {
    std::string file;
    std::size_t end;  // where the end marker ends
  } const cases[] = {
      {photo, photo.size()},
      {progressive, progressive.size()},
      {between, between.size()},
      {photo.substr(0, photo.size() - 2) + "\xFF\xFF\xFF\xD9" + photo, photo.size() + 2},  // and another photo
  };
  for (const auto& [file, fileEnd] : cases) {
    const std::size_t sos = file.find("\xFF\xDA");
    const std::size_t data = sos + 2 + (static_cast<unsigned char>(file[sos + 2]) << 8 | static_cast<unsigned char>(file[sos + 3]));
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data()) + data;
    const std::size_t end = fileEnd - data;
    for (const std::size_t step : {std::size_t{1}, std::size_t{97}, file.size()}) {
      SCOPED_TRACE(step);
      picture::detail::EndMarkerSearch search;
      std::size_t given = 0;
      auto found = picture::detail::EndMarkerSearch::Found::NotYet;
      while (found == picture::detail::EndMarkerSearch::Found::NotYet && given < file.size() - data) {
        given = std::min(given + step, file.size() - data);
        found = search.Walk(bytes, given);
      }
      ASSERT_EQ(found, picture::detail::EndMarkerSearch::Found::End);
      EXPECT_EQ(search.End(), end);
    }
  }
}

}  // namespace
