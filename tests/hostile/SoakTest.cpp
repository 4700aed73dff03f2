// Long runs of the real main window, its player playing into nothing: PLAY and STOP over mixed
// files and menu choices, and LoadFile over mixed pictures, texts and dumps. After a warm-up
// the memory in use stays flat and no file descriptor is left open; the sanitizer build's
// LeakSanitizer checks that nothing is lost at the end. Each run is 1,000 cycles;
// BYTETUNE_SOAK_CYCLES sets another count for longer runs by hand.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/hostile/HostileFixture.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // freed memory is held back, so the memory in use grows by design
#else
constexpr bool kSanitized = false;
#endif

int Cycles() {
  const char* set = std::getenv("BYTETUNE_SOAK_CYCLES");
  return set ? std::max(10, std::atoi(set)) : 1000;
}

// Resident memory of this process, in KiB.
long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The open file descriptors, with apart the event descriptors that every thread with an event
// loop holds (Qt's pool threads come and go), and the threads.
struct Handles {
  int files = 0;
  int eventFds = 0;
  int threads = 0;
};

Handles OpenHandles() {
  Handles h;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(entry.path(), ec).string();
    if (target == "anon_inode:[eventfd]")
      ++h.eventFds;
    else if (!target.starts_with("/proc/") || !target.ends_with("/fd"))  // not the iterator's own
      ++h.files;
  }
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++h.threads;
  }
  return h;
}

class SoakTest : public hostile::HostileFixture {
 protected:
  // Runs `cycle` Cycles() times: a tenth of them warms up, then the memory and the open
  // descriptors are taken, and at the end they must be where they were.
  // The memory in use should show what the program holds rather than what the allocator keeps
  // for later: large blocks come straight from the system and go back to it, and the threads
  // that come and go (Qt's pool) share one heap instead of keeping one each.
  void SetUp() override {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    HostileFixture::SetUp();
  }

  void Soak(const std::function<void(int)>& cycle) {
    const int cycles = Cycles();
    const int warmUp = cycles / 10;
    for (int i = 0; i < warmUp; ++i) cycle(i);
    const long memoryBefore = ResidentKiB();
    const Handles before = OpenHandles();
    long highest = memoryBefore;
    for (int i = warmUp; i < cycles; ++i) {
      cycle(i);
      if (i % 50 == 0) highest = std::max(highest, ResidentKiB());
    }
    ui::Application::ProcessMessages();
    const long memoryAfter = ResidentKiB();
    highest = std::max(highest, memoryAfter);
    const Handles after = OpenHandles();
    std::printf("%d cycles: resident %ld KiB after the warm-up, %ld KiB at the end, %ld KiB at most; "
                "%d files open, then %d; %d event descriptors for %d threads, then %d for %d\n",
                cycles, memoryBefore, memoryAfter, highest, before.files, after.files, before.eventFds,
                before.threads, after.eventFds, after.threads);
    EXPECT_EQ(after.files, before.files) << "file descriptors left open";
    EXPECT_LE(after.eventFds - after.threads, before.eventFds - before.threads) << "event descriptors left open";
    if (!kSanitized) {
      EXPECT_LE(memoryAfter, memoryBefore + memoryBefore / 20) << "memory grows";
    }
  }

  std::vector<std::string> Fixtures(const std::string& dir, const std::vector<std::string>& exts) {
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(dir))
      if (std::find(exts.begin(), exts.end(), e.path().extension().string()) != exts.end())
        paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST_F(SoakTest, PlayAndStop) {
  TfmBytetune_01& w = Start();
  const std::vector<std::string> files = {
      elsewhere.Write("empty.bin", ""),
      elsewhere.Write("short.bin", "\x01\x41\x50\x82\x07"),
      elsewhere.Write("tune.bin", std::string(3000, '\x5a')),
      elsewhere.Write("notes.txt", std::string(20000, 'n')),
      elsewhere.Sparse("holes.bin", 300'000'000),
      BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-progressive.jpg",
      BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/bmp-rle8.bmp",
  };
  ui::MenuItem* const* groups[] = {GV.MethodItems, GV.ScaleItems, GV.RhythmItems, GV.ToneItems};
  const int sizes[] = {kMethodCount, 5, kRhythmCount, kToneCount};  // the enabled scales only
  Soak([&](int i) {
    // A different choice in one menu group each time, and the next file.
    const int group = i % 4;
    groups[group][(i / 4) % sizes[group]]->Click();
    GV.SetCurrentFile(files[static_cast<std::size_t>(i) % files.size()]);
    Seam(w).btnPlay->Click();
    ui::Application::ProcessMessages();
    Seam(w).btnStop->Click();
    ASSERT_TRUE(boxes.empty()) << "cycle " << i << ": " << boxes.front().text;
  });
  ExpectClosesAndSaves();
}

TEST_F(SoakTest, LoadFile) {
  TfmBytetune_01& w = Start();
  std::vector<std::string> files =
      Fixtures(BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/", {".bmp", ".ico", ".jpg"});
  for (const std::string& f : Fixtures(BYTETUNE_SOURCE_DIR "/tests/platform/picture/metafile/fixtures/", {".emf", ".wmf"}))
    files.push_back(f);
  files.push_back(elsewhere.Write("utf8.txt", "一行目\r\n二行目\r\n"));
  files.push_back(elsewhere.Write("sjis.txt", std::string("\x83\x5c\x83\x74\x83\x67\r\n", 8)));
  // Large enough that the text view reads it on its thread.
  std::string big;
  for (int line = 0; big.size() < (6 << 20); ++line) big += "line " + std::to_string(line) + "\n";
  files.push_back(elsewhere.Write("big.log", big));
  files.push_back(elsewhere.Write("dump.bin", std::string(50'000, '\xa5')));
  files.push_back(elsewhere.Write("readme", "no extension"));
  // Refused with a message: not a picture, and past the limit of progressive scans.
  const std::string broken = elsewhere.Write("broken.jpg", "not a picture");
  files.push_back(broken);
  const std::string tooManyScans = BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-scans101.jpg";
  const std::string tooMuchWork = BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-arith-scans100-large.jpg";
  Soak([&](int i) {
    const std::string& path = files[static_cast<std::size_t>(i) % files.size()];
    w.LoadFile(path);
    ui::Application::ProcessMessages();
    const bool refused = path == broken || path == tooManyScans || path == tooMuchWork;
    ASSERT_EQ(boxes.size(), refused ? 1u : 0u) << "cycle " << i << ": " << path;
    boxes.clear();
    ASSERT_TRUE(refused || Seam(w).ImageShown || Seam(w).RichEdit1->Visible()) << path;
  });
  ExpectClosesAndSaves();
}

}  // namespace
