// bytetune-render over many FILEs, one job after the other against one job per core: what a
// user waits for from the command to its end, the process's start included. 10,000 small files
// of random bytes, and 100 files of 100 MB (sparse, so the disk's speed does not count).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"

extern char** environ;

namespace {

class Batch {
 public:
  // `count` files of `size` bytes: random bytes up to 1 MB, sparse beyond.
  Batch(int count, std::int64_t size) {
    std::mt19937 random(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
      files_.push_back(benchsupport::RandomOrSparseFile(folder_, "in-" + std::to_string(i), size, random));
  }

  // Runs bytetune-render on every file with `jobs` (empty for the default of one per core),
  // its melodies into a folder of the batch.
  void Render(const std::string& jobs) const {
    std::vector<std::string> args = {BYTETUNE_BINARY_DIR "/bytetune-render", "-d", folder_.Path() + "out"};
    if (!jobs.empty()) args.insert(args.end(), {"--jobs", jobs});
    args.insert(args.end(), files_.begin(), files_.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its summary line would fill the benchmark's report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start bytetune-render");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("bytetune-render failed");
  }

 private:
  testsupport::TempDir folder_;
  std::vector<std::string> files_;
};

const Batch& SmallFiles() {
  static const Batch batch(10'000, 3'000);
  return batch;
}

const Batch& LargeFiles() {
  static const Batch batch(100, 100'000'000);
  return batch;
}

// Argument: the number of jobs, 1 for a serial run; 0 leaves the default (one per core).
std::string Jobs(const benchmark::State& state) {
  return state.range(0) ? std::to_string(state.range(0)) : std::string();
}

void BM_SmallFiles(benchmark::State& state) {
  for (auto _ : state) SmallFiles().Render(Jobs(state));
}
void BM_LargeFiles(benchmark::State& state) {
  for (auto _ : state) LargeFiles().Render(Jobs(state));
}

// Arg 0 (one job per core) is there for a machine of its own; on a shared one, filter it out.
BENCHMARK(BM_SmallFiles)->ArgName("jobs")->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeFiles)->ArgName("jobs")->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
