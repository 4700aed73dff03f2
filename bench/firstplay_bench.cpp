// PLAY pressed the moment the window appears, as a user who starts the program and presses
// Ctrl+P at once hears it: each round starts a fresh process of the program on a real X server
// with a window manager and a sound server of the benchmark's own (a null sink whose monitor
// is recorded), presses Ctrl+P through the X server's test extension as soon as the main
// window is mapped, and times the key to the first audible sample. The same with the key
// pressed 1.5 s after the map, when the synthesizer has long loaded, is the peer; both against
// one audio period. Also both after a melody that the program, started on a file, plays by
// itself: PLAY then stops it and makes the melody again. The recording's blocks are 1 ms: a
// recorder that takes the server's default block (parec without --latency-msec) receives the
// sound up to about 2 s late, which is its own delay, not the program's. The program starts on the settings of an earlier run whose current file is
// 100 kB of random bytes, so that PLAY has a melody to make. Run it on a private X server:
//   tests/support/run-under-xvfb.sh build/bench/bench_firstplay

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
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/Clock.h"
#include "bench/support/SinkMonitor.h"
#include "platform/windowwatch/Keyboard.h"
#include "platform/windowwatch/MapWatch.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

constexpr int kRate = 44100;
constexpr double kPeriodSeconds = 256.0 / kRate;

pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// The program in a folder of its own, with the settings of an earlier run that played the
// input file: that run is made here, and quits through Ctrl+Q, which saves them.
class BenchFolder {
 public:
  BenchFolder() {
    std::filesystem::create_directory(dir_.Path() + "program");
    std::filesystem::copy_file(BYTETUNE_BINARY_DIR "/bytetune", Program());
    std::mt19937 random(100'000);
    std::string bytes = benchsupport::RandomBytes(100'000, random);
    bytes[0] = 0x30;  // no rest byte: the melody starts with a note
    dir_.Write("input.bin", bytes);
  }
  const std::string& Path() const { return dir_.Path(); }
  std::string Program() const { return dir_.Path() + "program/bytetune"; }
  std::string Input() const { return dir_.Path() + "input.bin"; }
  std::string Settings() const { return dir_.Path() + "program/Bytetune.dat"; }

 private:
  testsupport::TempDir dir_;
};

struct Bench {
  BenchFolder folder;
  mediatest::SoundServer server{folder.Path(), kRate};
  benchsupport::SinkMonitor monitor{kRate};
  windowwatch::MapWatch watch;
  windowwatch::Keyboard keys;

  Bench() {
    const pid_t pid = Spawn({folder.Program(), folder.Input()});
    const bool mapped = watch.WaitMapped(pid, 10);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (mapped) keys.Press("q", true);
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 && SecondsSince(start) < 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!mapped || !std::filesystem::exists(folder.Settings()))
      throw std::runtime_error("the earlier run left no settings");
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One start: the seconds from Ctrl+P, pressed `wait` seconds after the map, to the first sound.
// With `file` the program is started on the input file, which it plays after its first paint,
// and Ctrl+P is pressed once that melody sounds: the time runs to the new melody's first sound
// after the silence of the stop.
double KeyToFirstSound(Bench& b, double wait, bool file) {
  b.monitor.WaitSilence(0.3);
  if (file) b.monitor.Arm();
  const pid_t pid = file ? Spawn({b.folder.Program(), b.folder.Input()}) : Spawn({b.folder.Program()});
  double seconds = -1;
  try {
    if (!b.watch.WaitMapped(pid, 10)) throw std::runtime_error("the program mapped no window");
    if (file) b.monitor.WaitHeard(10);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    b.monitor.Arm(file);
    const auto key = Clock::now();
    b.keys.Press("p", true);
    seconds = std::chrono::duration<double>(b.monitor.WaitHeard(10) - key).count();
  } catch (...) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return seconds;
}

// Args: milliseconds from the map (or from the first sound of the melody that the program
// plays by itself) to the key; 1 when the program is started on the input file.
void BM_CtrlPToFirstSound(benchmark::State& state) {
  Bench& b = TheBench();
  const double wait = static_cast<double>(state.range(0)) / 1000;
  std::vector<double> seconds;
  for (auto _ : state) {
    const double s = KeyToFirstSound(b, wait, state.range(1) != 0);
    state.SetIterationTime(s);
    seconds.push_back(s);
  }
  state.counters["median_ms"] = 1000 * Median(seconds);
  state.counters["periods"] = Median(seconds) / kPeriodSeconds;
}

BENCHMARK(BM_CtrlPToFirstSound)->Args({0, 0})->Args({1500, 0})->Args({0, 1})->Args({1500, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_firstplay needs an X server: tests/support/run-under-xvfb.sh %s\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  benchmark::Initialize(&argc, argv);
  // Caught, so that the sound server and the program started so far are ended on the way out.
  try {
    setenv("XDG_RUNTIME_DIR", TheBench().folder.Path().c_str(), 0);
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_firstplay: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
