// PLAY in the main window, timed as the user hears it: from the click to the first audible
// sample through a real sound server, the creation of the audio stream included. The benchmark
// starts a PulseAudio server of its own with a null sink and records the sink's monitor, which
// also keeps the sink from idling at a long latency. First PLAY of a run (a new window, its
// synthesizer loaded after its first show) and warm PLAY are reported separately, against the
// length of one audio period, and so is the resume of a paused melody, at its place and after a
// seek while paused. Also bytetune-render --wav for a 2,501-note melody against the
// melody's length. The window is a real one on Qt's offscreen platform in a program folder of
// its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/Clock.h"
#include "bench/support/SinkMonitor.h"
#include "bench/support/WindowBench.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/support/MainWindowSeam.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

// The program folder and the file that is played: 100 kB of random bytes, read evenly, give a
// melody of 2,501 notes. Its first byte is no rest byte, so the melody starts with a note.
class BenchFolder {
 public:
  BenchFolder() {
    std::mt19937 random(100'000);
    std::string bytes = benchsupport::RandomBytes(100'000, random);
    bytes[0] = 0x30;
    dir_.Write("input.bin", bytes);
  }
  const std::string& Path() const { return dir_.Path(); }
  std::string Input() const { return dir_.Path() + "input.bin"; }

 private:
  testsupport::TempDir dir_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

constexpr int kRate = 44100;
// The player's audio period: 256 frames.
constexpr double kPeriodSeconds = 256.0 / kRate;

benchsupport::SinkMonitor& TheMonitor() {
  static mediatest::SoundServer server(Folder().Path(), kRate);
  static benchsupport::SinkMonitor monitor(kRate);
  return monitor;
}

// A main window as the program starts it, with the input file as the current file.
TfmBytetune_01& NewWindow() {
  GV = TYPE_GV{};
  ui::Application::CreateForm(fmBytetune_01);
  GV.SetCurrentFile(text::FromUtf8(Folder().Input()));
  fmBytetune_01->Show();
  ui::Application::ProcessMessages();
  return *fmBytetune_01;
}

void FreeWindow() {
  ui::Application::FreeForm(fmBytetune_01);
  ui::Application::ProcessMessages();
}

// Clicks PLAY and waits until the sink plays an audible sample; the seconds from the click, and
// in `click` the seconds that the click's handler took (stop, conversion, open, play).
double PlayToFirstSound(TfmBytetune_01& w, double& click) {
  benchsupport::SinkMonitor& monitor = TheMonitor();
  monitor.Arm();
  const auto start = Clock::now();
  Seam(w).btnPlay->Click();
  click = SecondsSince(start);
  return std::chrono::duration<double>(monitor.WaitHeard() - start).count();
}

// Stops the melody and waits until the sink is silent and the player has closed its stream, so
// that the next PLAY opens a stream as after a melody that ended.
void StopAndWaitForSilence(TfmBytetune_01& w) {
  Seam(w).btnStop->Click();
  TheMonitor().WaitSilence(0.5);
}

// Handles the window's messages for `seconds`, as the program does while the user looks.
void Idle(double seconds) {
  const auto start = Clock::now();
  while (SecondsSince(start) < seconds) {
    ui::Application::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool NoMessageBoxes(benchmark::State& state, int boxes) {
  if (boxes == 0) return true;
  state.SkipWithError("a message box was shown");
  return false;
}

void CountMessageBoxes(int& boxes) {
  ui::testing::SetMessageBoxHandler([&](const ui::testing::MessageBoxCall&) {
    ++boxes;
    return ui::IDOK;
  });
}

// `clicks` and `heards` are the sums over the rounds of the click's handler and of the whole
// time to the first sound.
void SetCounters(benchmark::State& state, double clicks, double heards) {
  const double n = double(state.iterations());
  state.counters["click_ms"] = 1000 * clicks / n;
  state.counters["period_ms"] = 1000 * kPeriodSeconds;
  state.counters["periods"] = heards / n / kPeriodSeconds;
}

// PLAY after an earlier PLAY of the run has played and stopped.
void BM_WarmPlayToFirstSound(benchmark::State& state) {
  int boxes = 0;
  CountMessageBoxes(boxes);
  TfmBytetune_01& w = NewWindow();
  double click = 0, clicks = 0, heards = 0;
  PlayToFirstSound(w, click);
  for (auto _ : state) {
    StopAndWaitForSilence(w);
    const double heard = PlayToFirstSound(w, click);
    state.SetIterationTime(heard);
    heards += heard;
    clicks += click;
  }
  StopAndWaitForSilence(w);
  SetCounters(state, clicks, heards);
  FreeWindow();
  NoMessageBoxes(state, boxes);
}

// The first PLAY of a run: a new window, which the user looks at for a moment (the synthesizer
// and its SoundFont load meanwhile) before clicking PLAY; with state.range(0) == 0 the click
// comes at once after the first show, and waits for the load.
void BM_FirstPlayToFirstSound(benchmark::State& state) {
  int boxes = 0;
  CountMessageBoxes(boxes);
  const double look = state.range(0) / 1000.0;
  double click = 0, clicks = 0, heards = 0;
  for (auto _ : state) {
    TfmBytetune_01& w = NewWindow();
    Idle(look);
    const double heard = PlayToFirstSound(w, click);
    state.SetIterationTime(heard);
    heards += heard;
    clicks += click;
    StopAndWaitForSilence(w);
    FreeWindow();
  }
  SetCounters(state, clicks, heards);
  NoMessageBoxes(state, boxes);
}

// Times two calls an iteration while a melody sounds, `idle` seconds after the last: `first`,
// then `between` (untimed), then `second`. Counters <first>_ms and <second>_ms, the mean of
// each, and "of_frame", the longest call against a display frame (16 ms).
void TimeCallPairs(benchmark::State& state, double idle, const std::function<void(TfmBytetune_01&)>& first,
                   const std::function<void()>& between, const std::function<void(TfmBytetune_01&)>& second,
                   const char* firstName, const char* secondName) {
  int boxes = 0;
  CountMessageBoxes(boxes);
  TfmBytetune_01& w = NewWindow();
  double click = 0, firsts = 0, seconds = 0, longest = 0;
  PlayToFirstSound(w, click);
  for (auto _ : state) {
    Idle(idle);
    auto start = Clock::now();
    first(w);
    const double one = SecondsSince(start);
    between();
    start = Clock::now();
    second(w);
    const double two = SecondsSince(start);
    state.SetIterationTime(one + two);
    firsts += one;
    seconds += two;
    longest = std::max({longest, one, two});
  }
  StopAndWaitForSilence(w);
  const double n = double(state.iterations());
  state.counters[std::string(firstName) + "_ms"] = 1000 * firsts / n;
  state.counters[std::string(secondName) + "_ms"] = 1000 * seconds / n;
  state.counters["of_frame"] = longest / 0.016;
  FreeWindow();
  NoMessageBoxes(state, boxes);
}

// STOP and at once PLAY while the melody sounds, as a user who starts it again: the time of the
// STOP click's handler and of the PLAY click's (the conversion of the 100 kB file included).
// (The sink still plays the last melody's end meanwhile, so no first sound is timed here.)
void BM_PlayRightAfterStop(benchmark::State& state) {
  TimeCallPairs(
      state, 0.2, [](TfmBytetune_01& w) { Seam(w).btnStop->Click(); }, [] {},
      [](TfmBytetune_01& w) { Seam(w).btnPlay->Click(); }, "stop", "play");
}

// Pause and resume as the Play/Pause key does them, while the melody sounds through the sink:
// the time of each call against a display frame, the resume once the sink is silent.
void BM_PauseAndResume(benchmark::State& state) {
  const auto playOrPause = [](TfmBytetune_01& w) { w.PlayOrPause(); };
  TimeCallPairs(state, 0.3, playOrPause, [] { TheMonitor().WaitSilence(0.1); }, playOrPause, "pause", "resume");
}

// From the resume of a paused melody, as the Play/Pause key makes it, to the first sample heard
// at the sink, against an audio period. With state.range(0) == 0 the melody resumes where it was
// paused, which strikes again the notes held there; with 1 it was moved while paused to its
// start, where a note begins (a pause that falls in a rest holds no note, and that round waits
// for the next one: "max_periods" shows it).
void BM_ResumeToFirstSound(benchmark::State& state) {
  int boxes = 0;
  CountMessageBoxes(boxes);
  TfmBytetune_01& w = NewWindow();
  const bool seek = state.range(0) != 0;
  double click = 0, heards = 0, resumes = 0, longest = 0;
  PlayToFirstSound(w, click);
  for (auto _ : state) {
    Idle(0.3);
    w.PlayOrPause();
    TheMonitor().WaitSilence(0.1);
    if (seek) {
      Seam(w).MediaPlayer1->Player().Seek(0.0);
      Seam(w).MediaPlayer1->Changed();
    }
    TheMonitor().Arm();
    const auto start = Clock::now();
    w.PlayOrPause();
    resumes += SecondsSince(start);
    const double heard = std::chrono::duration<double>(TheMonitor().WaitHeard() - start).count();
    state.SetIterationTime(heard);
    heards += heard;
    longest = std::max(longest, heard);
  }
  StopAndWaitForSilence(w);
  SetCounters(state, resumes, heards);
  state.counters["max_periods"] = longest / kPeriodSeconds;
  FreeWindow();
  NoMessageBoxes(state, boxes);
}

// bytetune-render --wav as a user runs it, for the 2,501-note melody of the input file:
// "times_real_time" is the length of the sound against the time the whole command took.
void BM_RenderWav2501Notes(benchmark::State& state) {
  const std::string wav = Folder().Path() + "render.wav";
  const std::string command = std::string("'") + BYTETUNE_BINARY_DIR + "/bytetune-render' -o '" +
                              Folder().Path() + "render.mid' --wav '" + wav + "' '" + Folder().Input() + "'";
  double took = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("bytetune-render failed");
      return;
    }
    took += SecondsSince(start);
  }
  // 16-bit stereo at 44.1 kHz; the header is small against the data.
  const double seconds = double(std::filesystem::file_size(wav)) / (44100 * 4);
  state.counters["sound_seconds"] = seconds;
  state.counters["times_real_time"] = seconds * double(state.iterations()) / took;
}

BENCHMARK(BM_WarmPlayToFirstSound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FirstPlayToFirstSound)
    ->ArgName("look_ms")
    ->Arg(300)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_PlayRightAfterStop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PauseAndResume)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ResumeToFirstSound)
    ->ArgName("after_seek")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_RenderWav2501Notes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::StartWindowApplication(argc, argv, Folder().Path());
  TheMonitor();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::Application::Finalize();
  return 0;
}
