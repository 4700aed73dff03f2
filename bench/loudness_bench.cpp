// The gain of a melody, worked out on the UI thread at each Open before the first sample: for
// the program's realistic melody (100 kB of random bytes, 2,501 notes) and for the longest note
// list the program holds (30,000 notes of the shortest length, many ringing together), against
// one audio period (256 frames at 44.1 kHz), the smallest delay a listener could hear.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/support/BenchFiles.h"
#include "engine/core/Conversion.h"
#include "engine/core/MidiFile.h"
#include "platform/media/Loudness.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kAudioPeriodSeconds = 256.0 / 44100.0;

std::string MidiOf(bool longest) {
  testsupport::TempDir dir;
  auto notes = std::make_unique<engine::NoteList>();
  if (!longest) {
    std::mt19937 random(100'000);
    const std::string input = dir.Write("input.bin", benchsupport::RandomBytes(100'000, random));
    engine::ConvertFile(input, engine::MenuChoices{}, *notes, dir.Path() + "tune.mid");
  } else {
    notes->NoteCount = engine::MaxNotes - 1;
    notes->CodeMin = 28;
    notes->CodeMax = 47;
    for (std::int32_t i = 0; i < notes->NoteCount; ++i) {
      notes->NoteCodes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(28 + i % 20);
      notes->NoteLengths[static_cast<std::size_t>(i)] = 16;
    }
    notes->NoteCodes[static_cast<std::size_t>(notes->NoteCount)] = -1;
    const engine::Melody melody{.Scale = 7, .Rhythm = 1, .Tone = 3, .Key = 0, .TempoShift = 15,
                                .ExtendedImpro = false, .BaseTempo = 120, .ProgramNumber = 46};
    engine::WriteMidiFile(dir.Path() + "tune.mid", "tune.bin", *notes, melody);
  }
  return testsupport::ReadAll(dir.Path() + "tune.mid");
}

void BM_MelodyGain(benchmark::State& state) {
  const std::string midi = MidiOf(state.range(0) != 0);
  double gain = 0;
  for (auto _ : state) {
    gain = media::detail::MelodyGain(midi);
    benchmark::DoNotOptimize(gain);
  }
  state.counters["gain"] = gain;
  // The time of one gain in audio periods.
  state.counters["periods"] = benchmark::Counter(kAudioPeriodSeconds,
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MelodyGain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
