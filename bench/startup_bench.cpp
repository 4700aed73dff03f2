// Start-up as the user waits for it: from the exec of the program to its main window mapped on
// a real X server with a window manager, and the memory the process holds then, against a bare
// Qt main window with a menu bar that this benchmark shows itself, the two started alternately
// in the same rounds. Run it on a private X server with openbox:
//   tests/support/run-under-xvfb.sh build/bench/bench_startup
// The program runs from a folder of its own, with no settings file, as on its first start.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Clock.h"
#include "bench/support/ProcessStatus.h"
#include "platform/windowwatch/BareWindow.h"
#include "platform/windowwatch/MapWatch.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;

class BenchFolder {
 public:
  BenchFolder() {
    std::filesystem::create_directory(dir_.Path() + "program");
    std::filesystem::copy_file(BYTETUNE_BINARY_DIR "/bytetune", Program());
  }
  const std::string& Path() const { return dir_.Path(); }
  std::string Program() const { return dir_.Path() + "program/bytetune"; }
  // What the program writes in its folder; removed before each start.
  void ForgetSettings() const {
    std::error_code ec;
    for (const char* name : {"Bytetune.dat", "Bytetune.mid", "Bytetune.bmp"})
      std::filesystem::remove(dir_.Path() + "program/" + name, ec);
  }

 private:
  testsupport::TempDir dir_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// The resident memory of process `pid`, in megabytes.
double ResidentMegabytes(pid_t pid) {
  return benchsupport::StatusBytes("VmRSS:", std::to_string(pid)) / (1 << 20);
}

struct Start {
  double seconds = 0;      // exec to the window mapped
  double megabytes = 0;    // resident then
  double settled = 0;      // resident half a second later
};

// Starts `argv`, waits for its window to be mapped, and ends it.
Start StartAndEnd(windowwatch::MapWatch& watch, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  const bool mapped = watch.WaitMapped(pid, 10);
  Start result;
  result.seconds = benchsupport::SecondsSince(start);
  result.megabytes = ResidentMegabytes(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  result.settled = ResidentMegabytes(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!mapped) throw std::runtime_error(argv[0] + " mapped no window");
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The figures are medians over the rounds, which a machine busy with other work disturbs less
// than means.
void BM_StartToMappedWindow(benchmark::State& state) {
  windowwatch::MapWatch watch;
  const std::vector<std::string> bare = {"/proc/self/exe", "--bare-window"};
  const std::vector<std::string> program = {Folder().Program()};
  // The font cache and the page cache are warm for both, as on any start but the very first.
  StartAndEnd(watch, bare);
  Folder().ForgetSettings();
  StartAndEnd(watch, program);
  std::vector<double> bareSeconds, bareMegabytes, bareSettled, seconds, megabytes, settled;
  for (auto _ : state) {
    const Start b = StartAndEnd(watch, bare);
    Folder().ForgetSettings();
    const Start p = StartAndEnd(watch, program);
    state.SetIterationTime(p.seconds);
    bareSeconds.push_back(b.seconds);
    bareMegabytes.push_back(b.megabytes);
    bareSettled.push_back(b.settled);
    seconds.push_back(p.seconds);
    megabytes.push_back(p.megabytes);
    settled.push_back(p.settled);
  }
  state.counters["median_ms"] = 1000 * Median(seconds);
  state.counters["bare_median_ms"] = 1000 * Median(bareSeconds);
  state.counters["times_bare"] = Median(seconds) / Median(bareSeconds);
  state.counters["MB"] = Median(megabytes);
  state.counters["bare_MB"] = Median(bareMegabytes);
  state.counters["memory_times_bare"] = Median(megabytes) / Median(bareMegabytes);
  state.counters["MB_after_0.5s"] = Median(settled);
  state.counters["bare_MB_after_0.5s"] = Median(bareSettled);
}

BENCHMARK(BM_StartToMappedWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--bare-window") return windowwatch::RunBareWindow(argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_startup needs an X server: tests/support/run-under-xvfb.sh %s\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("XDG_RUNTIME_DIR", Folder().Path().c_str(), 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
