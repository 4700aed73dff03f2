// The end of a 1 GB text at once: the main window shows the file and Ctrl+End brings its last
// lines into sight while the lines are still counted, from the call of LoadFile until the window
// has painted the end; beside it, in the same run, less showing the end of the same file on a
// terminal of 40 rows (`less -n +G -E`: -n so that it counts no lines, as plain less +G does
// not for a file of ordinary lines, -E so that it quits once the end is on the screen), timed
// over its whole run. The window is a real one on Qt's offscreen platform in a program folder of
// its own; the file is made once per run in a temporary folder and read from the page cache.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/support/Clock.h"
#include "bench/support/WindowBench.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/support/MainWindowSeam.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

constexpr const char* kLastLine = "the very last line of the text";

// Lines of about 30 bytes up to 1 GB, the last one named by kLastLine.
class LargeText {
 public:
  LargeText() {
    std::string block;
    for (int i = 0; block.size() < (1 << 20); ++i) block += "line " + std::to_string(i) + " of the large text\n";
    std::ofstream out(Path(), std::ios::binary);
    for (std::size_t size = 0; size < (1u << 30); size += block.size()) out << block;
    out << kLastLine;
  }
  const std::string& Dir() const { return dir_.Path(); }
  std::string Path() const { return dir_.Path() + "large.txt"; }

 private:
  testsupport::TempDir dir_;
};

LargeText& Text() {
  static LargeText text;
  return text;
}


void BM_Text1GBCtrlEnd(benchmark::State& state) {
  TfmBytetune_01& w = benchsupport::MainWindow();
  const text::String path = text::FromUtf8(Text().Path());
  ui::TextView& view = *Seam(w).RichEdit1;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.LoadFile(path);
    ui::testing::PressMoveKey(view, ui::testing::MoveKey::EndOfText);
    view.Repaint();
    state.SetIterationTime(SecondsSince(start));
    if (!ui::testing::TextInSight(view).ends_with(kLastLine)) state.SkipWithError("the end is not in sight");
    view.WaitUntilLoaded();
    w.LoadFile({});
  }
}

void BM_LessPlusG(benchmark::State& state) {
  const std::string path = Text().Path();
  for (auto _ : state) {
    const auto start = Clock::now();
    struct winsize size = {40, 100, 0, 0};
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
      execlp("less", "less", "-n", "+G", "-E", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string screen;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) screen.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    state.SetIterationTime(SecondsSince(start));
    if (screen.find(kLastLine) == std::string::npos) state.SkipWithError("less did not show the end");
  }
}

BENCHMARK(BM_Text1GBCtrlEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_LessPlusG)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::StartWindowApplication(argc, argv, Text().Dir());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fmBytetune_01) ui::Application::FreeForm(fmBytetune_01);
  ui::Application::Finalize();
  return 0;
}
