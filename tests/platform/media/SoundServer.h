#pragma once
// A PulseAudio server of one's own, with a null sink "bench" as its only sink, on a socket in a
// private folder; while it lives, PULSE_SERVER points every client of this process (and of its
// children) at it.
// The sink's monitor, "bench.monitor", records what plays.
#include <string>
#include <sys/types.h>

namespace mediatest {

class SoundServer {
 public:
  // Starts the server in `folder` (with a trailing "/") at `rate` frames a second and waits
  // until it answers; throws std::runtime_error when it does not.
  SoundServer(const std::string& folder, int rate);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Holds the server still (SIGSTOP): its clients then wait for it, as for a busy server.
  void Freeze();
  // Lets it run on (SIGCONT).
  void Thaw();

 private:
  pid_t pid_ = -1;
  std::string oldServer_;
  bool hadServer_ = false;
};

}  // namespace mediatest
