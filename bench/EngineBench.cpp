// Speed of one whole conversion (sample, choices, notes, MIDI file on disk) by file size and
// reading method, and of the hex dump. The files live in a temporary folder for the run; the
// large ones are sparse.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/Conversion.h"
#include "engine/core/Sampling.h"
#include "hexdump/HexDump.h"

namespace {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bytetune-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  // A file of `size` bytes: random bytes up to 1 MB, a sparse file beyond.
  const std::string& File(std::int64_t size) {
    std::string path = path_ + "in-" + std::to_string(size);
    if (!std::filesystem::exists(path)) {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + path);
      bool ok;
      if (size <= 1'000'000) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        std::mt19937 random(static_cast<std::uint32_t>(size));
        for (char& b : bytes) b = static_cast<char>(random());
        ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      } else {
        ok = ftruncate(fd, size) == 0;
      }
      close(fd);
      if (!ok) throw std::runtime_error("cannot fill " + path);
    }
    return paths_.emplace_back(path);
  }
  std::string Midi() const { return path_ + "Bytetune.mid"; }

 private:
  std::string path_;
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
