/*
 * Outputs queue up for one worker thread, started by the first Add that needs it, which deletes
 * them one at a time, oldest first.
 */
#include "platform/media/RetiredOutputs.h"

#include <system_error>

namespace media::detail {

RetiredOutputs::~RetiredOutputs() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RetiredOutputs::Add(std::unique_ptr<Output> output) {
  if (!output) return;
  output->Retire();
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      output.reset();
      return;
    }
  }
  queue_.push_back(std::move(output));
  wake_.notify_all();
}

void RetiredOutputs::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    // Tested instead of quit_, so that outputs still queued at the end are deleted first.
    if (queue_.empty()) return;
    std::unique_ptr<Output> output = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked for the slow deletion, so that Add can queue another output meanwhile.
    lock.unlock();
    output.reset();
    lock.lock();
  }
}

}  // namespace media::detail
