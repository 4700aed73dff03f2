// Sound to the desktop's sound server or to ALSA, through the synthesizer's own audio drivers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/media/Failure.h"
#include "platform/media/Output.h"
#include "platform/media/PeakLimiter.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

constexpr int kPeriods = 3;  // queued by ALSA; the sound server keeps one
constexpr int kFluidLogError = 1;

class AudioOutput;

// The output whose audio thread this is, while that thread is between two blocks, which is
// where a driver writes to the sound server or the sound card. An error the library reports
// there means the stream is lost (the server went away, the card was unplugged): the driver
// then stops calling for blocks. Errors reported inside a block are the synthesizer's own.
thread_local AudioOutput* tStreaming = nullptr;

void OnLibraryError(int, const char*, void*);

// The driver runs until the sequencer rests (no melody, the last notes faded); then a closer
// thread deletes it, because a driver cannot be deleted from its own audio thread. A stream
// kept open in silence would cost the sound server and this process time for nothing.
class AudioOutput : public Output {
 public:
  AudioOutput(Synth& synth, Sequencer& sequencer, const std::atomic<float>& volume, std::function<void()> onLost)
      : synth_(synth), sequencer_(sequencer), volume_(volume), onLost_(std::move(onLost)) {
    // Once, before the first driver: the library's errors tell of a lost stream.
    [[maybe_unused]] static const bool watching = [] {
      Fluid().fluid_set_log_function(kFluidLogError, &OnLibraryError, nullptr);
      return true;
    }();
    fluid_settings_t* settings = synth.Settings();
    // Small periods keep the time from Play to the first note short (about 15 ms); by default
    // the sound server would choose a buffer of about 100 ms.
    Fluid().fluid_settings_setint(settings, "audio.period-size", kBlockFrames);
    Fluid().fluid_settings_setint(settings, "audio.periods", kPeriods);
    Fluid().fluid_settings_setint(settings, "audio.pulseaudio.adjust-latency", 0);
    for (const char* driver : {"pulseaudio", "alsa"}) {
      Fluid().fluid_settings_setstr(settings, "audio.driver", driver);
      driver_ = Fluid().new_fluid_audio_driver2(settings, &AudioOutput::Fill, this);
      // The sound server's buffer is one period; ALSA queues all its periods.
      latency_ = (driver == std::string_view("alsa") ? kPeriods : 1) * kBlockFrames / synth.SampleRate();
      if (driver_) break;
    }
    if (!driver_) Fail(kNoAudioOutput);
    closer_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return resting_ || quit_; });
      lock.unlock();
      Fluid().delete_fluid_audio_driver(driver_);
    });
  }

  double LatencySeconds() const override { return latency_; }

  bool Lost() const override { return lost_; }

  void Retire() override {
    std::lock_guard lock(renderMutex_);
    retired_ = true;
  }

  ~AudioOutput() override {
    Retire();
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    closer_.join();
  }

  // On the audio thread, once its stream is lost: the melody stops, and whoever listens hears
  // of it once if it was playing. A retired output is silent already and tells no one.
  void Lose() {
    bool wasPlaying = false;
    {
      std::lock_guard lock(renderMutex_);
      if (retired_ || lost_) return;
      lost_ = true;
      wasPlaying = sequencer_.Playing();
      sequencer_.Stop();
    }
    {
      // The driver has ended its stream; the closer lets go of it.
      std::lock_guard lock(mutex_);
      resting_ = true;
    }
    wake_.notify_all();
    if (wasPlaying && onLost_) onLost_();
  }

 private:
  // Runs on the driver's audio thread for each buffer it needs.
  static int Fill(void* self, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* output = static_cast<AudioOutput*>(self);
    tStreaming = nullptr;
    // The server starts playing a new stream once its first block arrives; a Play that follows
    // the Open at once is heard in that block instead of one period later.
    if (!output->firstBlockDone_) {
      output->firstBlockDone_ = true;
      output->sequencer_.WaitForStart(kStartWait);
    }
    for (int i = 0; i < nout; ++i) std::memset(out[i], 0, sizeof(float) * len);
    for (int i = 0; i < nfx; ++i) std::memset(fx[i], 0, sizeof(float) * len);
    std::unique_lock renderLock(output->renderMutex_);
    // A retired output gives silence until its driver is deleted: its successor renders now.
    if (output->retired_) return kFluidOk;
    bool rendered = output->sequencer_.RenderBlock(
        len, [&] { Fluid().fluid_synth_process(output->synth_.Get(), len, nfx, fx, nout, out); });
    renderLock.unlock();
    if (rendered) output->Finish(len, nfx, fx, nout, out);
    if (!rendered) {
      std::lock_guard lock(output->mutex_);
      output->resting_ = true;
      output->wake_.notify_all();
    }
    tStreaming = output;
    return kFluidOk;
  }

  // Brings the effects into the two channels heard, holds them under the limiter's ceiling, as
  // a WAV file is, and scales them by the volume, which a WAV file never is.
  void Finish(int len, int nfx, float* fx[], int nout, float* out[]) {
    for (int i = 0; i < nfx; ++i) {
      float* dry = out[i % nout];
      if (fx[i] == dry) continue;  // a driver may hand the same buffers for both
      for (int f = 0; f < len; ++f) dry[f] += fx[i][f];
      std::memset(fx[i], 0, sizeof(float) * len);
    }
    limiter_.Process(out[0], out[nout > 1 ? 1 : 0], len);
    if (const float volume = volume_; volume != 1.0f)
      for (int i = 0; i < nout; ++i)
        for (int f = 0; f < len; ++f) out[i][f] *= volume;
  }

  // Long enough for the program's Play after its Open; a melody that is opened and not played
  // delays the silent start of its output, and its closing, by no more than this.
  static constexpr std::chrono::milliseconds kStartWait{50};

  Synth& synth_;
  Sequencer& sequencer_;
  const std::atomic<float>& volume_;
  PeakLimiter limiter_{synth_.SampleRate()};
  const std::function<void()> onLost_;
  bool firstBlockDone_ = false;  // on the audio thread only
  fluid_audio_driver_t* driver_ = nullptr;  // deleted by the closer thread
  double latency_ = 0.0;
  std::mutex renderMutex_;  // held while a block is rendered; guards retired_ and lost_
  bool retired_ = false;
  std::atomic<bool> lost_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool resting_ = false;
  bool quit_ = false;
  std::thread closer_;
};

void OnLibraryError(int, const char*, void*) {
  if (AudioOutput* output = tStreaming) {
    tStreaming = nullptr;
    output->Lose();
  }
}

}  // namespace

std::unique_ptr<Output> OpenAudioOutput(Synth& synth, Sequencer& sequencer, const std::atomic<float>& volume,
                                        std::function<void()> onLost) {
  return std::make_unique<AudioOutput>(synth, sequencer, volume, std::move(onLost));
}

}  // namespace media::detail
