/*
 * Runs parec as a child process that writes to a file, then reads that file back for its highest
 * absolute sample. The constructor polls pactl until a matching stream shows up, and StopAndPeak
 * or else the destructor ends the child. A pid_ above 0 means a child still to be signalled and
 * reaped.
 */
#include "tests/platform/media/SinkRecording.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace mediatest {
namespace {

bool RecorderListed() {
  std::string out;
  if (FILE* p = popen("pactl list short source-outputs 2>/dev/null", "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  // Matches on the sample format alone, so this text must agree with the --format given to parec.
  return out.find("float32le") != std::string::npos;
}

}  // namespace

SinkRecording::SinkRecording(const std::string& path) : path_(path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {"parec", "-d", "bench.monitor", "--raw", "--format=float32le", "--rate=44100",
                        "--channels=2", nullptr};
  const bool started = posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) {
    // A failed spawn leaves pid_ unspecified; -1 keeps later code from signalling a stray process.
    pid_ = -1;
    return;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!(listed_ = RecorderListed()) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

SinkRecording::~SinkRecording() {
  if (pid_ > 0) {
    kill(pid_, SIGINT);
    waitpid(pid_, nullptr, 0);
  }
}

float SinkRecording::StopAndPeak() {
  if (pid_ > 0) {
    kill(pid_, SIGINT);
    // Reaping before the read means the recorder can write nothing more.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::ifstream in(path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  float peak = 0;
  // Ten bytes give samples at 0 and 4, and the incomplete last two are left out.
  for (std::size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
    float v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

}  // namespace mediatest
