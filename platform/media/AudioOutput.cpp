// Sound to the desktop's sound server or to ALSA, through the synthesizer's own audio drivers.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/media/Failure.h"
#include "platform/media/Output.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

constexpr int kPeriods = 3;  // queued by ALSA; the sound server keeps one

// The driver runs until the sequencer rests (no melody, the last notes faded); then a closer
// thread deletes it, because a driver cannot be deleted from its own audio thread. A stream
// kept open in silence would cost the sound server and this process time for nothing.
class AudioOutput : public Output {
 public:
  AudioOutput(Synth& synth, Sequencer& sequencer) : synth_(synth), sequencer_(sequencer) {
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

  ~AudioOutput() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    closer_.join();
  }

 private:
  // Runs on the driver's audio thread for each buffer it needs.
  static int Fill(void* self, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* output = static_cast<AudioOutput*>(self);
    // The server starts playing a new stream once its first block arrives; a Play that follows
    // the Open at once is heard in that block instead of one period later.
    if (!output->firstBlockDone_) {
      output->firstBlockDone_ = true;
      output->sequencer_.WaitForStart(kStartWait);
    }
    for (int i = 0; i < nout; ++i) std::memset(out[i], 0, sizeof(float) * len);
    for (int i = 0; i < nfx; ++i) std::memset(fx[i], 0, sizeof(float) * len);
    bool rendered = output->sequencer_.RenderBlock(
        len, [&] { Fluid().fluid_synth_process(output->synth_.Get(), len, nfx, fx, nout, out); });
    if (!rendered) {
      std::lock_guard lock(output->mutex_);
      output->resting_ = true;
      output->wake_.notify_all();
    }
    return kFluidOk;
  }

  // Long enough for the program's Play after its Open; a melody that is opened and not played
  // delays the silent start of its output, and its closing, by no more than this.
  static constexpr std::chrono::milliseconds kStartWait{50};

  Synth& synth_;
  Sequencer& sequencer_;
  bool firstBlockDone_ = false;  // on the audio thread only
  fluid_audio_driver_t* driver_ = nullptr;  // deleted by the closer thread
  double latency_ = 0.0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool resting_ = false;
  bool quit_ = false;
  std::thread closer_;
};

}  // namespace

std::unique_ptr<Output> OpenAudioOutput(Synth& synth, Sequencer& sequencer) {
  return std::make_unique<AudioOutput>(synth, sequencer);
}

}  // namespace media::detail
