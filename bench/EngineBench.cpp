// Speed of one whole conversion (sample, choices, notes, MIDI file on disk) by file size and
// reading method, of the score of a 2,501-note melody against its MIDI file, and of the hex
// dump. The files live in a temporary folder for the run; the
// large ones are sparse.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "engine/core/Conversion.h"
#include "engine/core/MidiFile.h"
#include "engine/core/MusicXml.h"
#include "engine/core/Sampling.h"
#include "hexdump/HexDump.h"

namespace {

class BenchFolder {
 public:
  // A file of `size` bytes: random bytes up to 1 MB, a sparse file beyond.
  const std::string& File(std::int64_t size) {
    const std::string name = "in-" + std::to_string(size);
    std::string path = dir_.Path() + name;
    if (!std::filesystem::exists(path)) {
      std::mt19937 random(static_cast<std::uint32_t>(size));
      benchsupport::RandomOrSparseFile(dir_, name, size, random);
    }
    return paths_.emplace_back(path);
  }
  std::string Midi() const { return dir_.Path() + "Bytetune.mid"; }

 private:
  testsupport::TempDir dir_;
  std::vector<std::string> paths_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// Args: file size, reading method (0 head, 1 spread).
void BM_Conversion(benchmark::State& state) {
  const std::string path = Folder().File(state.range(0));
  engine::MenuChoices menus;
  menus.Method = static_cast<engine::ReadMethod>(state.range(1));
  auto notes = std::make_unique<engine::NoteList>();
  const std::string midi = Folder().Midi();
  for (auto _ : state) {
    engine::Melody m = engine::ConvertFile(path, menus, *notes, midi);
    benchmark::DoNotOptimize(m);
  }
  state.counters["notes"] = notes->NoteCount;
}

// What a two-byte file costs when every one of its 2,501 passes reads the spread sample anew,
// as against the one read of BM_Conversion.
void BM_SpreadPassesReadEachTime(benchmark::State& state) {
  const std::string path = Folder().File(2);
  auto buffer = std::make_unique<engine::SampleBuffer>();
  for (auto _ : state)
    for (std::int32_t block = 1; block <= 2'501; ++block)
      benchmark::DoNotOptimize(engine::ReadSample(path, engine::ReadMethod::Spread, block, engine::BlockSize, *buffer));
}

// A melody of 2,501 notes from a file of 250 kB of random bytes: the rhythm menu entry and the tone
// menu entry as given; rhythm entry 1 takes the first file whose improvised lengths are the
// extended set (ninths and eighteenths, the most tuplets).
struct ScoreInput {
  std::unique_ptr<engine::NoteList> notes = std::make_unique<engine::NoteList>();
  engine::Melody melody{};
};
ScoreInput Melody2501(std::int32_t rhythm, std::int32_t tone) {
  ScoreInput in;
  engine::MenuChoices menus;
  menus.RhythmIndex = rhythm;
  menus.ToneIndex = tone;
  for (std::int64_t size = 250'000;; ++size) {
    in.melody = engine::ComposeFile(Folder().File(size), menus, *in.notes);
    if (rhythm != engine::ImproRhythm || in.melody.ExtendedImpro) return in;
  }
}

// Args: rhythm menu entry, tone menu entry. Counters: the score's size and its time against
// the MIDI file's of the same melody (BM_MidiFileOfScoreMelody).
void BM_MusicXml(benchmark::State& state) {
  const ScoreInput in = Melody2501(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string score = engine::BuildMusicXml(*in.notes, "in.bin", in.melody, engine::ReadMethod::Spread);
    bytes = score.size();
    benchmark::DoNotOptimize(score.data());
  }
  state.counters["notes"] = in.notes->NoteCount;
  state.counters["kB"] = static_cast<double>(bytes) / 1000;
}

// The peer: the MIDI file of the same melody, built in memory.
void BM_MidiFileOfScoreMelody(benchmark::State& state) {
  const ScoreInput in = Melody2501(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::BuildMidiFile(*in.notes, "in.bin", in.melody));
}

void BM_HexDump(benchmark::State& state) {
  const std::string path = Folder().File(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(hexdump::HexDump(path));
}

BENCHMARK(BM_Conversion)
    ->ArgNames({"bytes", "spread"})
    ->ArgsProduct({{0, 2, 10'000, 1'000'000, 100'000'000, 3'000'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadPassesReadEachTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicXml)
    ->ArgNames({"rhythm", "tone"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiFileOfScoreMelody)->ArgNames({"rhythm", "tone"})->Args({1, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexDump)->ArgName("bytes")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
