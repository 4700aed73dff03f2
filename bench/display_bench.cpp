// Showing large files in the main window: a 100 MB text file, 24-megapixel JPEGs (full colour
// resolution, and as cameras store them: baseline, with restart markers, progressive, and with
// the colour at half resolution across only), a 72-megapixel camera JPEG and the dump of a 4 GB
// file, each from the call of LoadFile until the window has painted it; each JPEG also decoded
// by djpeg in the same run, as the floor. Texts of 20 GB (a file with a hole) and of 1 GB of line
// feeds shown and scrolled to their end, with the peak memory of each, beside the plain read of
// the 1 GB file as the floor. The window is a real one on Qt's offscreen platform in a program
// folder of its own; the files are made once per run in a temporary folder and read from the
// page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/Clock.h"
#include "bench/support/PictureFiles.h"
#include "bench/support/ProcessStatus.h"
#include "bench/support/WindowBench.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/support/MainWindowSeam.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;
using benchsupport::ResetPeak;
using benchsupport::Run;
using benchsupport::SecondsSince;
using benchsupport::StatusBytes;

double ResidentBytes() { return StatusBytes("VmRSS:"); }

class BenchFiles {
 public:
  BenchFiles() {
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
    // As cameras store them: colour at half resolution both ways (4:2:0), baseline and
    // progressive, and a 72-megapixel one (9000 x 8000, the 24-megapixel rows tiled, since
    // ImageMagick's default limits refuse a picture that large), over the area limit.
    Run("convert " + Path("photo.jpg") + " -quality 90 -sampling-factor 2x2 " + Path("camera.jpg"));
    Run("convert " + Path("photo.jpg") + " -quality 90 -sampling-factor 2x2 -interlace Plane " + Path("camera-progressive.jpg"));
    // Some cameras keep the colour at half resolution across only (4:2:2).
    Run("convert " + Path("photo.jpg") + " -quality 90 -sampling-factor 2x1 " + Path("camera422.jpg"));
    Run("djpeg " + Path("photo.jpg") + " >" + Path("photo.ppm"));
    // Many cameras put a restart marker after every row of MCUs.
    Run("cjpeg -quality 90 -sample 2x2 -restart 1 " + Path("photo.ppm") + " >" + Path("camera-restarts.jpg"));
    Run(benchsupport::Tiled72MegapixelPpm(Path("photo.ppm")) + " | cjpeg -quality 90 -sample 2x2 >" +
        Path("camera72.jpg"));
    std::filesystem::remove(Path("photo.ppm"));
    dir_.Sparse("huge.bin", 4LL << 30);
    dir_.Sparse("sparse.txt", 20LL << 30);
    std::ofstream feeds(Path("feeds.txt"), std::ios::binary);
    const std::string block(1 << 20, '\n');
    for (int i = 0; i < 1024; ++i) feeds << block;
  }
  std::string Path(const std::string& name) const { return dir_.Path() + name; }
  const std::string& Dir() const { return dir_.Path(); }
  static constexpr std::size_t kTextBytes = 100u << 20;

 private:
  testsupport::TempDir dir_;
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}


// Shows the file and measures until LoadFile, which paints the window before it returns, is done.
void ShowFile(benchmark::State& state, const std::string& name) {
  TfmBytetune_01& w = benchsupport::MainWindow();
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
  TfmBytetune_01& w = benchsupport::MainWindow();
  const text::String path = text::FromUtf8(Files().Path("large.txt"));
  double extra = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    const auto start = Clock::now();
    w.LoadFile(path);
    Seam(w).RichEdit1->WaitUntilLoaded();
    state.SetIterationTime(SecondsSince(start));
    extra = ResidentBytes() - before;
    w.LoadFile({});
  }
  state.counters["kept_per_file_byte"] = extra / BenchFiles::kTextBytes;
}

// A photo shown fitted, until the window has painted it (LoadFile repaints before it returns),
// with the peak of resident memory above what the window held before, per byte of the picture
// at its own size (4 bytes a pixel), taken once the worker that decodes the picture at its own
// size (for the natural-size mode) has finished too.
void ShowPhoto(benchmark::State& state, const std::string& name) {
  TfmBytetune_01& w = benchsupport::MainWindow();
  const text::String path = text::FromUtf8(Files().Path(name));
  double peak = 0, imageBytes = 1;
  for (auto _ : state) {
    const double before = ResidentBytes();
    ResetPeak();
    const auto start = Clock::now();
    w.LoadFile(path);
    state.SetIterationTime(SecondsSince(start));
    benchmark::DoNotOptimize(Seam(w).Image1->Picture().Pixel(0, 0));  // waits for the worker
    peak = StatusBytes("VmHWM:") - before;
    imageBytes = 4.0 * Seam(w).Image1->Picture().Width() * Seam(w).Image1->Picture().Height();
    state.SetLabel(std::to_string(Seam(w).Image1->Picture().Width()) + "x" +
                   std::to_string(Seam(w).Image1->Picture().Height()) + " in " +
                   std::to_string(Seam(w).Image1->Width()) + "x" + std::to_string(Seam(w).Image1->Height()));
    w.LoadFile({});
  }
  state.counters["peak_per_image"] = peak / imageBytes;
}

// The floor: libjpeg-turbo's own command-line decoder to /dev/null, process start included, at
// full size and at 1/8 (the entropy decoding alone, nearly).
void Djpeg(benchmark::State& state, const std::string& name, const std::string& options = "") {
  benchsupport::DecodeWithDjpeg(state, Files().Path(name), options);
}

void BM_Jpeg24Megapixels(benchmark::State& state) { ShowPhoto(state, "photo.jpg"); }
void BM_Jpeg24MegapixelsFloor(benchmark::State& state) { Djpeg(state, "photo.jpg"); }
void BM_Jpeg24MegapixelsFloorEighth(benchmark::State& state) { Djpeg(state, "photo.jpg", "-scale 1/8"); }
void BM_Camera24Megapixels(benchmark::State& state) { ShowPhoto(state, "camera.jpg"); }
void BM_Camera24MegapixelsFloor(benchmark::State& state) { Djpeg(state, "camera.jpg"); }
void BM_Camera24MegapixelsFloorEighth(benchmark::State& state) { Djpeg(state, "camera.jpg", "-scale 1/8"); }
void BM_Camera24MegapixelsProgressive(benchmark::State& state) { ShowPhoto(state, "camera-progressive.jpg"); }
void BM_Camera24MegapixelsProgressiveFloor(benchmark::State& state) { Djpeg(state, "camera-progressive.jpg"); }
void BM_Camera24MegapixelsProgressiveFloorEighth(benchmark::State& state) {
  Djpeg(state, "camera-progressive.jpg", "-scale 1/8");
}
void BM_Camera24MegapixelsRestarts(benchmark::State& state) { ShowPhoto(state, "camera-restarts.jpg"); }
void BM_Camera24MegapixelsRestartsFloorEighth(benchmark::State& state) {
  Djpeg(state, "camera-restarts.jpg", "-scale 1/8");
}
void BM_Camera24Megapixels422(benchmark::State& state) { ShowPhoto(state, "camera422.jpg"); }
void BM_Camera24Megapixels422FloorEighth(benchmark::State& state) { Djpeg(state, "camera422.jpg", "-scale 1/8"); }
void BM_Camera72Megapixels(benchmark::State& state) { ShowPhoto(state, "camera72.jpg"); }
void BM_Camera72MegapixelsFloor(benchmark::State& state) { Djpeg(state, "camera72.jpg"); }
void BM_Camera72MegapixelsFloorEighth(benchmark::State& state) { Djpeg(state, "camera72.jpg", "-scale 1/8"); }

void BM_DumpOf4GBSparseFile(benchmark::State& state) { ShowFile(state, "huge.bin"); }

// Shown (first rows painted) and then, as the user does at once, scrolled to the end of the
// text with Ctrl+End and to the end of its last line with End, painted again. Counters: the
// time until shown, and the process's peak memory while it ran, in MB.
void ShowAndScrollToTheEnd(benchmark::State& state, const std::string& name) {
  TfmBytetune_01& w = benchsupport::MainWindow();
  const text::String path = text::FromUtf8(Files().Path(name));
  double shown = 0, peak = 0;
  for (auto _ : state) {
    ResetPeak();
    const auto start = Clock::now();
    w.LoadFile(path);
    shown = SecondsSince(start);
    Seam(w).RichEdit1->WaitUntilLoaded();
    ui::testing::PressMoveKey(*Seam(w).RichEdit1, ui::testing::MoveKey::EndOfText);
    ui::testing::PressMoveKey(*Seam(w).RichEdit1, ui::testing::MoveKey::EndOfLine);
    Seam(w).RichEdit1->Repaint();
    state.SetIterationTime(SecondsSince(start));
    peak = std::max(peak, StatusBytes("VmHWM:") / (1 << 20));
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
BENCHMARK(BM_Jpeg24MegapixelsFloor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Jpeg24MegapixelsFloorEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24Megapixels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsFloor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsFloorEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsProgressive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsProgressiveFloor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsProgressiveFloorEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsRestarts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Camera24MegapixelsRestartsFloorEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera24Megapixels422)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Camera24Megapixels422FloorEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Camera72Megapixels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Camera72MegapixelsFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Camera72MegapixelsFloorEighth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DumpOf4GBSparseFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Text20GBSparseToTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Text1GBLineFeedsToTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Read1GBPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::StartWindowApplication(argc, argv, Files().Dir());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fmBytetune_01) ui::Application::FreeForm(fmBytetune_01);
  ui::Application::Finalize();
  return 0;
}
