// Showing large files in the main window: a 100 MB text file, a 24-megapixel JPEG and the dump
// of a 4 GB file, each from the call of LoadFile until the window has painted it; texts of
// 20 GB (a file with a hole) and of 1 GB of line feeds shown and scrolled to their end, with
// the peak memory of each, beside the plain read of the 1 GB file as the floor. The window is
// a real one on Qt's offscreen platform in a program folder of its own; the files are made once
// per run in a temporary folder and read from the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident memory of the process, in bytes.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// Starts counting the peak of resident memory afresh.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak of resident memory since the last reset, in MB.
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  }
  return 0;
}

class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bytetune-display-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern + "/";
    // Lines of Japanese and ASCII of varying length, as a log or a novel has them.
    std::ofstream text(Path("large.txt"), std::ios::binary);
    std::string line;
    for (std::size_t size = 0, i = 0; size < kTextBytes; ++i) {
      line = std::to_string(i) + " 音階とリズム: the quick brown fox " + std::string(i % 60, '-') + "\n";
      text << line;
      size += line.size();
    }
    Run("convert -size 6000x4000 gradient:'#c04020'-'#2060e0' -attenuate 0.3 +noise Gaussian -quality 90 " +
        Path("photo.jpg"));
    Sparse("huge.bin", 4LL << 30);
    Sparse("sparse.txt", 20LL << 30);
    std::ofstream feeds(Path("feeds.txt"), std::ios::binary);
    const std::string block(1 << 20, '\n');
    for (int i = 0; i < 1024; ++i) feeds << block;
  }
  ~BenchFiles() { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + name; }
  const std::string& Dir() const { return dir_; }
  static constexpr std::size_t kTextBytes = 100u << 20;

 private:
  void Sparse(const std::string& name, long long size) {
    const int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, size) != 0) throw std::runtime_error("no sparse file");
    close(fd);
  }
  static void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  }
  std::string dir_;
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

TfmBytetune_01& Window() {
  if (!fmBytetune_01) {
    GV = TYPE_GV{};
    ui::Application::CreateForm(fmBytetune_01);
    fmBytetune_01->Show();
    ui::Application::ProcessMessages();
  }
  return *fmBytetune_01;
}

// Shows the file and measures until LoadFile, which paints the window before it returns, is done.
void ShowFile(benchmark::State& state, const std::string& name) {
  TfmBytetune_01& w = Window();
  const text::String path = text::FromUtf8(Files().Path(name));
  for (auto _ : state) {
    const auto start = Clock::now();
    w.LoadFile(path);
    state.SetIterationTime(SecondsSince(start));
    w.LoadFile({});  // empty again, the text's bytes freed
  }
}

// The first rows are shown at once; the rest is indexed in the background.
void BM_Text100MBShown(benchmark::State& state) { ShowFile(state, "large.txt"); }

// Until every row is known (the scroll bar covers the whole file), with the memory it keeps.
void BM_Text100MBFullyRead(benchmark::State& state) {
  TfmBytetune_01& w = Window();
  const text::String path = text::FromUtf8(Files().Path("large.txt"));
  double extra = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    const auto start = Clock::now();
    w.LoadFile(path);
    w.RichEdit1->WaitUntilLoaded();
    state.SetIterationTime(SecondsSince(start));
    extra = ResidentBytes() - before;
    w.LoadFile({});
  }
  state.counters["kept_per_file_byte"] = extra / BenchFiles::kTextBytes;
}

void BM_Jpeg24Megapixels(benchmark::State& state) { ShowFile(state, "photo.jpg"); }

void BM_DumpOf4GBSparseFile(benchmark::State& state) { ShowFile(state, "huge.bin"); }

// Shown (first rows painted) and then, as the user does at once, scrolled to the end of the
// text with Ctrl+End and to the end of its last line with End, painted again. Counters: the
// time until shown, and the process's peak memory while it ran, in MB.
void ShowAndScrollToTheEnd(benchmark::State& state, const std::string& name) {
  TfmBytetune_01& w = Window();
  const text::String path = text::FromUtf8(Files().Path(name));
  double shown = 0, peak = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const auto start = Clock::now();
    w.LoadFile(path);
    shown = SecondsSince(start);
    w.RichEdit1->WaitUntilLoaded();
    ui::testing::PressMoveKey(*w.RichEdit1, ui::testing::MoveKey::EndOfText);
    ui::testing::PressMoveKey(*w.RichEdit1, ui::testing::MoveKey::EndOfLine);
    w.RichEdit1->Repaint();
    state.SetIterationTime(SecondsSince(start));
    peak = std::max(peak, PeakResidentMB());
    w.LoadFile({});
  }
  state.counters["shown_ms"] = shown * 1000;
  state.counters["peak_rss_MB"] = peak;
}

void BM_Text20GBSparseToTheEnd(benchmark::State& state) { ShowAndScrollToTheEnd(state, "sparse.txt"); }
void BM_Text1GBLineFeedsToTheEnd(benchmark::State& state) { ShowAndScrollToTheEnd(state, "feeds.txt"); }

// The floor: the 1 GB file read once through the page cache in blocks of 4 MB, nothing else.
void BM_Read1GBPlain(benchmark::State& state) {
  std::string block(4 << 20, '\0');
  for (auto _ : state) {
    const auto start = Clock::now();
    const int fd = open(Files().Path("feeds.txt").c_str(), O_RDONLY);
    while (read(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
    state.SetIterationTime(SecondsSince(start));
  }
}

BENCHMARK(BM_Text100MBShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Text100MBFullyRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Jpeg24Megapixels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DumpOf4GBSparseFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Text20GBSparseToTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Text1GBLineFeedsToTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Read1GBPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", Files().Dir().c_str(), 0);
  ui::Application::Initialize(argc, argv);
  ui::Application::SetExeName(text::FromUtf8(Files().Dir() + "bytetune"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fmBytetune_01) ui::Application::FreeForm(fmBytetune_01);
  ui::Application::Finalize();
  return 0;
}
