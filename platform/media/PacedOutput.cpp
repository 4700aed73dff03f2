// Sound rendered on a thread of our own at the pace of real time, into a WAV file or into
// nothing: the player then behaves as with a sound card, without one.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/Failure.h"
#include "platform/media/Output.h"
#include "platform/media/Player.h"
#include "platform/media/WavRenderer.h"

namespace media::detail {
namespace {

class PacedOutput : public Output {
 public:
  PacedOutput(Synth& synth, Sequencer& sequencer, const std::string& wavPath)
      : synth_(synth), sequencer_(sequencer) {
    if (!wavPath.empty()) wav_ = std::make_unique<WavRenderer>(synth, wavPath);
    thread_ = std::thread([this] { Run(); });
  }

  ~PacedOutput() override { Retire(); }

  // Ends the rendering thread, which never waits for long.
  void Retire() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBlockFrames / synth_.SampleRate()));
    auto due = Clock::now();
    for (;;) {
      bool rendered = sequencer_.RenderBlock(kBlockFrames, [&] {
        // A WAV file that can no longer be written (a full disk) is given up; the melody goes
        // on into nothing, so that its end still comes.
        if (wav_ && !wav_->RenderBlock()) wav_.reset();
        if (!wav_) Fluid().fluid_synth_write_float(synth_.Get(), kBlockFrames, left_.data(), 0, 1, right_.data(), 0, 1);
      });
      // Nothing will sound any more: close the WAV file now, so that it is complete.
      if (!rendered) break;
      due += period;
      // After a stall (a suspended machine), go on from now rather than catch up at once.
      if (Clock::now() > due + 20 * period) due = Clock::now();
      std::unique_lock lock(mutex_);
      if (wake_.wait_until(lock, due, [this] { return quit_; })) break;
    }
    if (wav_) wav_->Finish();
    wav_.reset();
  }

  Synth& synth_;
  Sequencer& sequencer_;
  std::unique_ptr<WavRenderer> wav_;
  std::mutex mutex_;
  std::condition_variable wake_;  // ends the wait for the next block when the output is deleted
  bool quit_ = false;
  // Allocated before the thread starts, so that the thread itself takes no memory that could
  // fail to come and end the program.
  std::vector<float> left_ = std::vector<float>(kBlockFrames), right_ = std::vector<float>(kBlockFrames);
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Output> OpenPacedOutput(Synth& synth, Sequencer& sequencer, const std::string& wavPath) {
  return std::make_unique<PacedOutput>(synth, sequencer, wavPath);
}

}  // namespace media::detail
