#pragma once
// Outputs a player is done with. Each is retired at once (it renders no more) and deleted on a
// thread of its own: deleting a stream to the sound server waits for the server, up to a
// second or two, and the one who replaces the output must not wait with it.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/media/Output.h"

namespace media::detail {

class RetiredOutputs {
 public:
  RetiredOutputs() = default;
  // Waits until every output handed over is deleted.
  ~RetiredOutputs();
  RetiredOutputs(const RetiredOutputs&) = delete;
  RetiredOutputs& operator=(const RetiredOutputs&) = delete;

  // Retires `output` and deletes it later; with no thread to spare, deletes it now.
  void Add(std::unique_ptr<Output> output);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Output>> queue_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace media::detail
