// Speed of one whole conversion (sample, choices, notes, MIDI file on disk) by file size and
// reading method, and of the hex dump. The files live in a temporary folder for the run; the
// large ones are sparse.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "engine/core/Conversion.h"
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

void BM_HexDump(benchmark::State& state) {
  const std::string path = Folder().File(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(display::HexDump(path));
}

BENCHMARK(BM_Conversion)
    ->ArgNames({"bytes", "spread"})
    ->ArgsProduct({{0, 2, 10'000, 1'000'000, 100'000'000, 3'000'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadPassesReadEachTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexDump)->ArgName("bytes")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
