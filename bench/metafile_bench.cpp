// The metafile renderer: real files, the costliest drawing that its limits let through, and
// how fast it refuses what they do not. Also a hostile region file and a real drawing dropped
// on the real main window (Qt's offscreen platform, the sound sent nowhere), from the drop
// until the melody plays: the time the window is held.
#include <benchmark/benchmark.h>
#include <time.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/support/Clock.h"
#include "bench/support/WindowBench.h"
#include "platform/error/Error.h"
#include "platform/picture/metafile/Metafile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/platform/picture/metafile/MetafileBytes.h"
#include "tests/support/MainWindowSeam.h"
#include "tests/support/TempDir.h"

namespace {

using metafiletest::Bytes;

Bytes Fixture(const std::string& name) {
  std::ifstream in(BYTETUNE_SOURCE_DIR "/tests/platform/picture/metafile/fixtures/" + name,
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An EMF of 4096 × 4096 pixels with one polygon zigzagging `points` times from top to bottom.
Bytes Zigzag(int points) {
  Bytes xy;
  for (int i = 0; i < points; ++i) {
    metafiletest::Put16(xy, std::uint32_t(i * 4000 / points));
    metafiletest::Put16(xy, i % 2 ? 4095u : 0u);
  }
  return metafiletest::Emf(4096, 4096,
                           {metafiletest::EmfRecord(37, {0x80000008}),
                            metafiletest::EmfRecord(86, {0, 0, 4096, 4096, std::uint32_t(points)}, xy)});
}

void Render(benchmark::State& state, const Bytes& bytes, bool wmf) {
  for (auto _ : state) {
    try {
      QImage image = wmf ? picture::metafile::RenderWmf(bytes.data(), bytes.size())
                         : picture::metafile::RenderEmf(bytes.data(), bytes.size());
      benchmark::DoNotOptimize(image);
    } catch (const platform::PictureError&) {
      // refused: what a refusal costs is what is measured
    }
  }
}

void BM_OfficeDrawingEmf(benchmark::State& s) { Render(s, Fixture("office-drawing.emf"), false); }
void BM_OfficeDrawingWmf(benchmark::State& s) { Render(s, Fixture("office-drawing.wmf"), true); }
void BM_JapaneseTextEmf(benchmark::State& s) { Render(s, Fixture("text.emf"), false); }
// Within the limit (300 points) and refused by it (2000 points).
void BM_Zigzag(benchmark::State& s) { Render(s, Zigzag(int(s.range(0))), false); }
void BM_TruncatedEmf(benchmark::State& s) {
  Bytes b = Fixture("office-drawing.emf");
  b.resize(b.size() - 40);
  Render(s, b, false);
}

// A blank canvas of 4096 × 4096 pixels: the floor that a region file of that size stands on.
void BM_BlankCanvas(benchmark::State& s) { Render(s, metafiletest::Wmf(4096, 4096, {}), true); }
// A region selected as the clip and filled, painted or filled through a clip cut by a
// rectangle: 600,000 rectangles drawn (range 0 = 0), two million refused (range 0 = 1); a WMF
// when range 2 is 1, else an EMF.
void BM_RegionFile(benchmark::State& s) {
  const metafiletest::RegionShape shape =
      s.range(0) == 0 ? metafiletest::RegionShape{1280, 480, 3} : metafiletest::RegionShape{4096, 480, 1};
  const bool wmf = s.range(2) == 1;
  Render(s, metafiletest::RegionFile(wmf, shape, metafiletest::RegionUse(s.range(1))), wmf);
}

testsupport::TempDir& Folder() {
  static testsupport::TempDir folder;
  return folder;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Drops the file on the window and measures until the drop has been handled: the picture
// shown or its message answered, the melody made and playing. Counter: the processor time of
// the window's thread in that span.
void DropToMelody(benchmark::State& state, const Bytes& bytes, const std::string& name) {
  const std::string path = Folder().Write(name, std::string(bytes.begin(), bytes.end()));
  TfmBytetune_01& w = benchsupport::MainWindow();
  double cpu = 0;
  for (auto _ : state) {
    const auto start = benchsupport::Clock::now();
    const double startCpu = ThreadSeconds();
    if (!ui::testing::DropFiles(w, {path})) state.SkipWithError("the drop was refused");
    state.SetIterationTime(benchsupport::SecondsSince(start));
    cpu = ThreadSeconds() - startCpu;
    if (Seam(w).MediaPlayer1->Player().GetMode() != media::Mode::Playing)
      state.SkipWithError("no melody plays");
    Seam(w).btnStop->Click();
  }
  state.counters["ui_cpu_ms"] = cpu * 1000;
}

void BM_DropOfficeDrawingWmf(benchmark::State& s) {
  DropToMelody(s, Fixture("office-drawing.wmf"), "office-drawing.wmf");
}
// The region of about two million rectangles selected as the clip and filled.
void BM_DropHostileRegionWmf(benchmark::State& s) {
  DropToMelody(s, metafiletest::RegionFile(true, {4096, 480, 1}, metafiletest::RegionUse::Fill),
               "region-4096x480.wmf");
}

BENCHMARK(BM_OfficeDrawingEmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfficeDrawingWmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapaneseTextEmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zigzag)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruncatedEmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlankCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionFile)
    ->ArgsProduct({{0, 1}, {int(metafiletest::RegionUse::Fill), int(metafiletest::RegionUse::FillIntersected)}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropOfficeDrawingWmf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DropHostileRegionWmf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::StartWindowApplication(argc, argv, Folder().Path());
  // The hostile file's "cannot be shown" message is answered at once, as a test answers it.
  ui::testing::SetMessageBoxHandler([](const ui::testing::MessageBoxCall&) { return ui::IDOK; });
  media::PlayerOptions silent;
  silent.output = media::Output::Nothing;
  mediaplayer::MediaPlayer::SetDefaultOptions(silent);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fmBytetune_01) ui::Application::FreeForm(fmBytetune_01);
  ui::Application::Finalize();
  return 0;
}
