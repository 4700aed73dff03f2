// PLAY in the main window: from the click to the first note sounding in the synthesizer, with
// the synthesizer warm and on the first PLAY of a run (the SoundFont is loaded then); and
// bytetune-render --wav for a 2,501-note melody against the melody's length. The window is a real
// one on Qt's offscreen platform in a program folder of its own; the player renders at the pace
// of real time into nothing, as it does into a sound card.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program folder and the file that is played: 100 kB of random bytes, read evenly, give a
// melody of 2,501 notes. Its first byte is no rest byte, so the melody starts with a note.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bytetune-playback-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
    std::string bytes(100'000, '\0');
    std::mt19937 random(100'000);
    for (char& b : bytes) b = static_cast<char>(random());
    bytes[0] = 0x30;
    std::ofstream(Input(), std::ios::binary) << bytes;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string Input() const { return path_ + "input.bin"; }

 private:
  std::string path_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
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

// Clicks PLAY and waits until a voice sounds; the seconds from the click, and in `click` the
// seconds that the click's handler took (stop, conversion, open, play).
double PlayToFirstNote(TfmBytetune_01& w, double& click) {
  const auto start = Clock::now();
  w.btnPlay->Click();
  click = SecondsSince(start);
  while (w.MediaPlayer1->ActiveVoiceCount() == 0) {
    if (SecondsSince(start) > 5) throw std::runtime_error("no note sounded");
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return SecondsSince(start);
}

// Stops the melody and waits until its voices are silent, so that the next round starts quiet.
void StopAndWaitForSilence(TfmBytetune_01& w) {
  w.btnStop->Click();
  const auto start = Clock::now();
  while (w.MediaPlayer1->ActiveVoiceCount() > 0 && SecondsSince(start) < 5)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

bool NoMessageBoxes(benchmark::State& state, int boxes) {
  if (boxes == 0) return true;
  state.SkipWithError("a message box was shown");
  return false;
}

// PLAY with the synthesizer and its SoundFont already loaded by an earlier PLAY of the run.
void BM_PlayClickToFirstNoteWarm(benchmark::State& state) {
  int boxes = 0;
  ui::testing::SetMessageBoxHandler([&](const ui::testing::MessageBoxCall&) {
    ++boxes;
    return ui::IDOK;
  });
  TfmBytetune_01& w = NewWindow();
  double click = 0, clicks = 0;
  PlayToFirstNote(w, click);
  for (auto _ : state) {
    StopAndWaitForSilence(w);
    state.SetIterationTime(PlayToFirstNote(w, click));
    clicks += click;
  }
  state.counters["click_ms"] = benchmark::Counter(1000 * clicks, benchmark::Counter::kAvgIterations);
  FreeWindow();
  NoMessageBoxes(state, boxes);
}

// The first PLAY of a run: a new window, whose player loads the synthesizer and the SoundFont.
void BM_FirstPlayOfARun(benchmark::State& state) {
  int boxes = 0;
  ui::testing::SetMessageBoxHandler([&](const ui::testing::MessageBoxCall&) {
    ++boxes;
    return ui::IDOK;
  });
  double click = 0, clicks = 0;
  for (auto _ : state) {
    TfmBytetune_01& w = NewWindow();
    state.SetIterationTime(PlayToFirstNote(w, click));
    clicks += click;
    FreeWindow();
  }
  state.counters["click_ms"] = benchmark::Counter(1000 * clicks, benchmark::Counter::kAvgIterations);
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

BENCHMARK(BM_PlayClickToFirstNoteWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_FirstPlayOfARun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_RenderWav2501Notes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", Folder().Path().c_str(), 0);
  ui::Application::Initialize(argc, argv);
  ui::Application::SetExeName(text::FromUtf8(Folder().Path() + "bytetune"));
  media::PlayerOptions silent;
  silent.output = media::Output::Nothing;
  ui::MediaPlayer::SetDefaultOptions(silent);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::Application::Finalize();
  return 0;
}
