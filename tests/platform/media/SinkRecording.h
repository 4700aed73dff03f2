#pragma once
// What the sink "bench" of a SoundServer hears, recorded by parec from its monitor as raw 32-bit
// float stereo at 44.1 kHz into a file.
#include <string>
#include <sys/types.h>

namespace mediatest {

class SinkRecording {
 public:
  // Starts the recorder into `path` and waits until the server lists its stream (a minute at
  // most), so that nothing played from now on is missed.
  explicit SinkRecording(const std::string& path);
  ~SinkRecording();
  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;

  bool Listed() const { return listed_; }
  // Ends the recorder and gives the loudest sample it recorded.
  float StopAndPeak();

 private:
  std::string path_;
  pid_t pid_ = -1;
  bool listed_ = false;
};

}  // namespace mediatest
