// The performance window while a melody plays, on Qt's offscreen platform with the player
// rendering at the pace of real time into nothing: the playhead against the sound at every
// frame, also while the user zooms and scrolls, the drawing of one frame of a 2,501-note roll
// against an empty roll, at the usual scale and zoomed out to the whole melody with its
// overview strip, the processor
// time of playing with the window shown and hidden against the synthesizer alone, and a click in the
// roll to the first note at the new place; and the processor time of marking the sounding
// byte in the main window's dump or text against playing with no file shown.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/support/BenchFiles.h"
#include "bench/support/Clock.h"
#include "bench/support/WindowBench.h"
#include "perform/Perform.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/support/MainWindowSeam.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The processor time of the calling thread alone: the UI thread, where the windows draw.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The program folder with two inputs: 100 kB of random bytes read evenly give the longest
// melody, 2,501 notes; 120 bytes from the head give a melody of 60 notes, played whole.
class BenchFolder {
 public:
  BenchFolder() {
    std::mt19937 random(2501);
    std::string bytes = benchsupport::RandomBytes(100'000, random);
    bytes[0] = 0x30;
    std::ofstream(Long(), std::ios::binary) << bytes;
    std::ofstream(Short(), std::ios::binary) << bytes.substr(0, 120);
    std::string text(100'000, '\n');
    for (std::size_t i = 0; i < text.size(); ++i)
      if (i % 72 != 71) text[i] = static_cast<char>('a' + static_cast<unsigned char>(bytes[i]) % 26);
    std::ofstream(Text(), std::ios::binary) << text;
  }
  const std::string& Path() const { return dir_.Path(); }
  std::string Long() const { return dir_.Path() + "long.bin"; }
  std::string Short() const { return dir_.Path() + "short.bin"; }
  std::string Text() const { return dir_.Path() + "long.txt"; }

 private:
  testsupport::TempDir dir_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// The main window and the performance window as the program starts them; `input` plays.
// With `show`, the main window shows the input first, as OPEN does.
TfmBytetune_01& StartPlaying(const std::string& input, bool spread, bool show = false) {
  GV = TYPE_GV{};
  ui::Application::CreateForm(fmBytetune_01);
  ui::Application::CreateForm(Fm_Perform);
  fmBytetune_01->Show();
  (spread ? Seam(*fmBytetune_01).mnMethod_Zentai : Seam(*fmBytetune_01).mnMethod_First)->Click();
  GV.SetCurrentFile(text::FromUtf8(input));
  if (show) fmBytetune_01->LoadFile(input);
  Seam(*fmBytetune_01).mnView1->Click();
  Seam(*fmBytetune_01).btnPlay->Click();
  ui::Application::ProcessMessages();
  return *fmBytetune_01;
}

void FreeWindows() {
  if (fmBytetune_01) Seam(*fmBytetune_01).btnStop->Click();
  ui::Application::FreeForm(Fm_Perform);
  ui::Application::FreeForm(fmBytetune_01);
  ui::Application::ProcessMessages();
}

// Every frame of a whole 60-note melody: the time the roll shows against the player's
// position (rendered frames less the output's latency) right after the frame. "max_gap_ms"
// is the largest distance, "of_limit" that against 20 ms.
void BM_PlayheadAgainstSound(benchmark::State& state) {
  TfmBytetune_01& w = StartPlaying(Folder().Short(), false);
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  double maxGap = 0, sumGap = 0;
  long frames = 0;
  for (auto _ : state) {
    while (Seam(w).MediaPlayer1->Player().GetMode() == media::Mode::Playing) {
      const double shownBefore = roll.Playhead();
      ui::Application::ProcessMessages();
      if (roll.Playhead() != shownBefore) {
        const double gap = std::abs(Seam(w).MediaPlayer1->Player().Position() - roll.Playhead());
        maxGap = std::max(maxGap, gap);
        sumGap += gap;
        ++frames;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["melody_s"] = Fm_Perform->CurrentScore().Length();
  state.counters["max_gap_ms"] = 1000 * maxGap;
  state.counters["mean_gap_ms"] = frames ? 1000 * sumGap / frames : 0;
  state.counters["of_limit"] = maxGap / 0.020;
  FreeWindows();
}

// One frame of the roll of a 2,501-note melody drawn at once, with the playhead moved by a
// frame's time; "vs_empty_roll" is that against the same control with no bars.
void BM_DrawRollFrame(benchmark::State& state) {
  StartPlaying(Folder().Long(), true);
  Seam(*fmBytetune_01).btnStop->Click();
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  const bool empty = state.range(0) == 0;
  const std::vector<ui::RollBar> bars = roll.Bars();
  if (empty) roll.SetBars({}, roll.Length());
  double t = 0;
  for (auto _ : state) {
    t += 0.016;
    roll.SetPlayhead(t);
    roll.Repaint();
  }
  state.counters["bars"] = static_cast<double>(roll.Bars().size());
  FreeWindows();
}

// A whole frame of the roll zoomed out to the whole 2,501-note melody, every bar in sight: the
// floor (0), the same roll with no bars; (1) the full roll, the playhead moved by a frame's time;
// (2) the same with the overview strip's picture of every bar made anew, as a new melody or a
// resize makes it. "frame_ms" is a frame's time, "vs_empty_roll" that against the floor's.
void BM_DrawWholeRoll(benchmark::State& state) {
  static double floor = 0;
  StartPlaying(Folder().Long(), true);
  Seam(*fmBytetune_01).btnStop->Click();
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  const std::vector<ui::RollBar> bars = roll.Bars();
  const double length = roll.Length();
  if (state.range(0) == 0) roll.SetBars({}, length);
  roll.ZoomToFit();
  double t = 0, spent = 0;
  long frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (state.range(0) == 2) {
      roll.SetBars(bars, length);
      roll.ZoomToFit();
    }
    t += 0.016;
    roll.SetPlayhead(t);
    roll.Repaint();
    spent += SecondsSince(start);
    ++frames;
  }
  const double frame = spent / static_cast<double>(std::max(1L, frames));
  if (state.range(0) == 0) floor = frame;
  state.counters["bars_in_sight"] = static_cast<double>(roll.Bars().size());
  state.counters["view_s"] = roll.ViewSeconds();
  state.counters["frame_ms"] = 1000 * frame;
  state.counters["vs_empty_roll"] = floor > 0 ? frame / floor : 0;
  FreeWindows();
}

// The playhead against the sound while the user zooms and scrolls the roll of the 2,501-note
// melody: a zoom step in or out, a scroll or 全体 every few frames, for 4 s of the melody.
// "max_gap_ms" is the largest distance after a frame, "of_limit" that against 20 ms.
void BM_PlayheadWhileZoomingAndScrolling(benchmark::State& state) {
  TfmBytetune_01& w = StartPlaying(Folder().Long(), true);
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  double maxGap = 0;
  long frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int step = 0;
    while (SecondsSince(start) < 4 && Seam(w).MediaPlayer1->Player().GetMode() == media::Mode::Playing) {
      const double shownBefore = roll.Playhead();
      ui::Application::ProcessMessages();
      if (roll.Playhead() == shownBefore) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
      maxGap = std::max(maxGap, std::abs(Seam(w).MediaPlayer1->Player().Position() - roll.Playhead()));
      ++frames;
      if (frames % 5 != 0) continue;
      switch (step++ % 6) {
        case 0: roll.ZoomBy(2, roll.Width() / 2); break;
        case 1: roll.ZoomBy(-1, roll.Width() / 3); break;
        case 2: roll.ScrollBy(5.0); break;
        case 3: roll.ZoomToFit(); break;
        case 4: roll.SetFollow(true); break;
        default: roll.ZoomBy(6, 0); break;
      }
    }
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["max_gap_ms"] = 1000 * maxGap;
  state.counters["of_limit"] = maxGap / 0.020;
  FreeWindows();
}

// The processor time of the whole program over 5 s of playing the 2,501-note melody: the floor
// (2), the synthesizer alone playing the melody the window wrote, with no window; then the
// windows with the performance window hidden (0) or shown (1). "vs_synth_alone" is the share
// of a core against the floor's.
void BM_CpuWhilePlaying(benchmark::State& state) {
  static double floor = 0;
  std::unique_ptr<media::Player> alone;
  if (state.range(0) == 2) {
    StartPlaying(Folder().Long(), true);
    const std::string midi = Seam(*fmBytetune_01).MidiPath;
    FreeWindows();
    alone = std::make_unique<media::Player>(media::PlayerOptions{media::Output::Nothing, {}, {}});
    alone->SetFileName(midi);
    alone->Open();
    alone->Play();
  } else {
    StartPlaying(Folder().Long(), true);
    if (state.range(0) == 0) Fm_Perform->Hide();
  }
  double share = 0;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto start = Clock::now();
    ui::testing::Wait(5000);
    share = (ProcessCpuSeconds() - cpu) / SecondsSince(start);
  }
  if (state.range(0) == 2) floor = share;
  state.counters["core_share_pct"] = 100 * share;
  state.counters["vs_synth_alone"] = floor > 0 ? share / floor : 0;
  if (alone) {
    alone->Stop();
    alone->Close();
  } else {
    FreeWindows();
  }
}

// The processor time of the whole program over 5 s of playing from the head of a file (each
// note's byte within the dump), the performance window hidden: with no file shown (0), the
// file shown as a dump (1) or as a text (2), the sounding byte marked in it, and the dump shown
// with nothing marked (3).
// "over_none_pct" is the share of a core beyond that of the run with no file shown, for the
// whole program; "ui_over_none_pct" the same for the UI thread alone (the synthesizer's thread,
// the same in every run, left out of it).
void BM_CpuOfTheMark(benchmark::State& state) {
  static double none = 0, uiNone = 0;
  const bool text = state.range(0) == 2;
  StartPlaying(text ? Folder().Text() : Folder().Long(), false, state.range(0) != 0);
  Fm_Perform->Hide();
  if (state.range(0) == 3) Seam(*fmBytetune_01).MediaPlayer1->StopListening(Seam(*fmBytetune_01).SoundListener);
  double share = 0, uiShare = 0;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds(), uiCpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    ui::testing::Wait(5000);
    share = (ProcessCpuSeconds() - cpu) / SecondsSince(start);
    uiShare = (ThreadCpuSeconds() - uiCpu) / SecondsSince(start);
  }
  if (state.range(0) == 0) {
    none = share;
    uiNone = uiShare;
  }
  if ((state.range(0) == 1 || state.range(0) == 2) && Seam(*fmBytetune_01).RichEdit1->MarkedTextUtf8().empty())
    state.SkipWithError("no byte marked");
  state.counters["core_share_pct"] = 100 * share;
  state.counters["over_none_pct"] = 100 * (share - none);
  state.counters["ui_thread_pct"] = 100 * uiShare;
  state.counters["ui_over_none_pct"] = 100 * (uiShare - uiNone);
  FreeWindows();
}

// A click in the roll, at a note a few seconds ahead, to the synthesizer's next note-on.
void BM_SeekClickToFirstNote(benchmark::State& state) {
  TfmBytetune_01& w = StartPlaying(Folder().Long(), true);
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  ui::testing::Wait(300);
  int step = 0;
  for (auto _ : state) {
    // Alternately ahead and behind the playhead, on a note's start so that it sounds.
    const double target = roll.Playhead() + (step++ % 2 ? -2.0 : 3.0);
    const perform::Score& score = Fm_Perform->CurrentScore();
    int note = std::max(0, score.NoteAt(std::max(0.0, target)));
    while (score.Notes()[static_cast<std::size_t>(note)].Key == 0) ++note;
    const int x = roll.XOf(score.Notes()[static_cast<std::size_t>(note)].Start) + 1;
    const std::uint64_t before = Seam(w).MediaPlayer1->Player().LastNoteOn().count;
    const auto start = Clock::now();
    ui::testing::Click(roll, x, roll.Height() / 2);
    while (Seam(w).MediaPlayer1->Player().LastNoteOn().count == before && SecondsSince(start) < 2)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    const media::Player::NoteOn n = Seam(w).MediaPlayer1->Player().LastNoteOn();
    if (n.count == before) {
      state.SkipWithError("no note after the seek");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(n.at - start).count());
    ui::testing::Wait(100);
  }
  FreeWindows();
}

BENCHMARK(BM_PlayheadAgainstSound)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawRollFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_DrawWholeRoll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PlayheadWhileZoomingAndScrolling)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CpuWhilePlaying)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CpuOfTheMark)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SeekClickToFirstNote)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::StartWindowApplication(argc, argv, Folder().Path());
  ui::testing::SetMessageBoxHandler([](const ui::testing::MessageBoxCall&) { return ui::IDOK; });
  media::PlayerOptions silent;
  silent.output = media::Output::Nothing;
  mediaplayer::MediaPlayer::SetDefaultOptions(silent);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::Application::Finalize();
  return 0;
}
