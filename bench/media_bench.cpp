// The media player's speed: the first Open of a run (the SoundFont is loaded), the time from
// Play to the first note reaching the synthesizer, the processor time while a melody plays, and
// RenderToWav against the melody's length; and bytetune-render of a tiny file against the
// creation of a process. The melodies are the program's own files: a realistic one converted
// from 100 kB of random bytes (2,501 notes), and one short note.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/Clock.h"
#include "engine/core/Conversion.h"
#include "engine/core/MidiFile.h"
#include "platform/error/Error.h"
#include "platform/media/Player.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

class BenchFolder {
 public:
  BenchFolder() {
    std::mt19937 random(100'000);
    const std::string input = dir_.Write("input.bin", benchsupport::RandomBytes(100'000, random));
    auto notes = std::make_unique<engine::NoteList>();
    engine::ConvertFile(input, engine::MenuChoices{}, *notes, Realistic());
    realisticNotes_ = notes->NoteCount;

    // One demisemiquaver from the first tick on, written as the program writes its melodies.
    notes->NoteCount = 1;
    notes->CodeMin = notes->CodeMax = 40;
    notes->NoteCodes[0] = 40;
    notes->NoteLengths[0] = 32;
    notes->NoteCodes[1] = -1;
    const engine::Melody melody{.Scale = 2, .Rhythm = 1, .Tone = 2, .Key = 0, .TempoShift = 0,
                                .ExtendedImpro = false, .BaseTempo = 120, .ProgramNumber = 46};
    engine::WriteMidiFile(Short(), "short.bin", *notes, melody);
  }
  std::string Realistic() const { return dir_.Path() + "Bytetune.mid"; }
  std::string Short() const { return dir_.Path() + "short.mid"; }
  std::string Wav() const { return dir_.Path() + "out.wav"; }
  const std::string& Path() const { return dir_.Path(); }
  int RealisticNotes() const { return realisticNotes_; }

 private:
  testsupport::TempDir dir_;
  int realisticNotes_ = 0;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

media::Output OutputOf(const benchmark::State& state) {
  return state.range(0) ? media::Output::Audio : media::Output::Nothing;
}

// Opens `player` on `path`; false (and the benchmark skipped) when there is no audio output.
bool OpenOrSkip(benchmark::State& state, media::Player& player, const std::string& path) {
  player.SetFileName(path);
  try {
    player.Open();
    return true;
  } catch (const platform::PlayerError& e) {
    state.SkipWithError(e.Code() == media::kNoAudioOutput ? "no audio output" : "Open failed");
    return false;
  }
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A new player's first Open: synthesizer, SoundFont, file check and output. Arg: 0 nothing,
// 1 the sound server or ALSA.
void BM_FirstOpen(benchmark::State& state) {
  for (auto _ : state) {
    media::Player player({OutputOf(state), {}, {}});
    if (!OpenOrSkip(state, player, Folder().Short())) return;
  }
}

// What each melody costs before it plays, the synthesizer warm: Close, then Open (file read and
// checked, a new output). Arg as BM_FirstOpen.
void BM_Reopen(benchmark::State& state) {
  media::Player player({OutputOf(state), {}, {}});
  if (!OpenOrSkip(state, player, Folder().Short())) return;
  for (auto _ : state) {
    player.Close();
    player.Open();
  }
}

// From Play to the first note sounding in the synthesizer, the synthesizer warm and the output
// running: each round plays the short melody from its start (it has ended in the round
// before, and Stop has silenced its ringing), timing Play until a voice is active. Arg as
// BM_FirstOpen.
void BM_PlayToFirstNote(benchmark::State& state) {
  media::Player player({OutputOf(state), {}, {}});
  if (!OpenOrSkip(state, player, Folder().Short())) return;
  for (auto _ : state) {
    auto start = Clock::now();
    player.Play();
    while (player.ActiveVoiceCount() == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
    state.SetIterationTime(SecondsSince(start));
    while (player.GetMode() == media::Mode::Playing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player.Stop();
    while (player.ActiveVoiceCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Processor time of the whole process while the realistic melody plays for five seconds, as a
// share of one core (getrusage, user and system time, over wall time). Arg as BM_FirstOpen.
void BM_PlayingCpu(benchmark::State& state) {
  media::Player player({OutputOf(state), {}, {}});
  if (!OpenOrSkip(state, player, Folder().Realistic())) return;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    player.Play();
    double cpu0 = CpuSeconds();
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    cpu += CpuSeconds() - cpu0;
    wall += SecondsSince(start);
    player.Stop();
    player.Close();
    player.Open();
  }
  state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
}

// RenderToWav of the realistic melody, as fast as it goes; "times_real_time" is the length of
// the sound against the time it took to render. Argument 1 passes a progress function, as a
// save from the window does, against none (0) in the same run.
void BM_RenderToWav(benchmark::State& state) {
  double rendered = 0;
  double shown = 0;
  media::RenderProgress progress;
  if (state.range(0)) progress = [&shown](double share) { return (shown = share) <= 1.0; };
  for (auto _ : state) {
    auto start = Clock::now();
    media::RenderToWav(Folder().Realistic(), Folder().Wav(), {}, progress);
    rendered += SecondsSince(start);
  }
  // 16-bit stereo at 44.1 kHz; the header is small against the data.
  double seconds = double(std::filesystem::file_size(Folder().Wav())) / (44100 * 4);
  state.counters["notes"] = Folder().RealisticNotes();
  state.counters["sound_seconds"] = seconds;
  state.counters["times_real_time"] = seconds * double(state.iterations()) / rendered;
}

// Runs `argv` as a child process to its end; false when it could not run or failed.
bool RunProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// bytetune-render writing the melody of a 2-byte file, as a user runs it, against the floor of
// creating a process (/bin/true), the two run alternately in the same rounds.
void BM_RenderTinyFileAgainstProcessCreation(benchmark::State& state) {
  const std::string input = Folder().Path() + "tiny.bin";
  std::ofstream(input, std::ios::binary) << "ab";
  const std::vector<std::string> render = {BYTETUNE_BINARY_DIR "/bytetune-render", "-o",
                                           Folder().Path() + "tiny.mid", input};
  const std::vector<std::string> floor = {"/bin/true"};
  double renderSeconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const bool floorRan = RunProcess(floor);
    floorSeconds += SecondsSince(start);
    start = Clock::now();
    const bool rendered = RunProcess(render);
    const double took = SecondsSince(start);
    renderSeconds += took;
    state.SetIterationTime(took);
    if (!floorRan || !rendered) {
      state.SkipWithError("a process failed");
      return;
    }
  }
  state.counters["process_creation_ms"] =
      benchmark::Counter(1000 * floorSeconds, benchmark::Counter::kAvgIterations);
  state.counters["times_process_creation"] = renderSeconds / floorSeconds;
}

BENCHMARK(BM_FirstOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reopen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayToFirstNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_PlayingCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RenderToWav)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderTinyFileAgainstProcessCreation)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
