#include "platform/media/Player.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <optional>

#include "platform/error/Error.h"
#include "platform/media/Failure.h"
#include "platform/media/Loudness.h"
#include "platform/media/MidiFile.h"
#include "platform/media/Output.h"
#include "platform/media/RetiredOutputs.h"
#include "platform/media/Sequencer.h"
#include "platform/media/Synth.h"

namespace media {

struct Player::Impl {
  explicit Impl(PlayerOptions o) : options(std::move(o)) {}

  // Runs one command: clears the error, consumes Notify and Wait, and records the code of a
  // failure before passing it on.
  template <class Command>
  void Run(Command&& command) {
    error = kNoError;
    bool notifyNow = notify.value_or(true);
    bool waitNow = wait.value_or(false);
    notify.reset();
    wait.reset();
    try {
      command(notifyNow, waitNow);
    } catch (const platform::PlayerError& e) {
      error = e.Code();
      throw;
    }
  }

  // Lets go of the melody; the output stays, for the notes that still fade out.
  void Release() {
    paused = false;
    if (!open) return;
    if (sequencer->Playing()) sequencer->Stop();
    sequencer->Unload();
    open = false;
  }

  // The synthesizer that Prepare loads or has loaded; a failed load is made again here, so that
  // Open reports its error as it would have without Prepare.
  void LoadSynth() {
    if (synth) return;
    std::unique_ptr<detail::Synth> loaded;
    if (preparing.valid()) {
      try {
        loaded = preparing.get();
      } catch (const platform::PlayerError&) {
      }
    }
    if (!loaded) loaded = std::make_unique<detail::Synth>(options.soundFont);
    sequencer = std::make_unique<detail::Sequencer>(*loaded);
    sequencer->SetEndCallback(endCallback);
    synth = std::move(loaded);
  }

  std::unique_ptr<detail::Output> NewOutput() {
    switch (options.output) {
      case Output::Audio: return detail::OpenAudioOutput(*synth, *sequencer, volume, lostCallback);
      case Output::WavFile: return detail::OpenPacedOutput(*synth, *sequencer, options.wavPath);
      case Output::Nothing: break;
    }
    return detail::OpenPacedOutput(*synth, *sequencer, {});
  }

  // Members are destroyed in reverse order: the outputs stop rendering before the melody and
  // the synthesizer go.
  PlayerOptions options;
  text::String fileName;
  std::optional<bool> notify;
  std::optional<bool> wait;
  int error = kNoError;
  std::atomic<bool> open{false};  // read by GetMode, which an end callback may call
  std::atomic<bool> paused{false};
  // While paused, the place that was heard at the pause, or the place of a seek since then.
  std::atomic<double> held{0.0};
  std::atomic<float> volume{1.0f};  // read by the audio output's thread
  std::function<void()> endCallback;
  std::function<void()> lostCallback;
  std::future<std::unique_ptr<detail::Synth>> preparing;  // waited for when destroyed
  std::unique_ptr<detail::Synth> synth;
  std::unique_ptr<detail::Sequencer> sequencer;
  std::unique_ptr<detail::Output> output;
  detail::RetiredOutputs retired;
};

Player::Player(PlayerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Player::~Player() = default;

void Player::SetSoundFont(const std::string& path) {
  Impl& p = *impl_;
  if (path == p.options.soundFont) return;
  p.Release();
  p.output.reset();
  p.sequencer.reset();
  p.synth.reset();
  if (p.preparing.valid()) p.preparing.wait();
  p.preparing = {};
  p.options.soundFont = path;
}

const std::string& Player::SoundFont() const { return impl_->options.soundFont; }

void Player::SetFileName(const text::String& path) { impl_->fileName = path; }
const text::String& Player::FileName() const { return impl_->fileName; }
void Player::SetNotify(bool notify) { impl_->notify = notify; }
void Player::SetWait(bool wait) { impl_->wait = wait; }

void Player::Prepare() {
  Impl& p = *impl_;
  if (p.synth || p.preparing.valid()) return;
  try {
    p.preparing = std::async(std::launch::async,
                             [soundFont = p.options.soundFont] { return std::make_unique<detail::Synth>(soundFont); });
  } catch (const std::system_error&) {
    // No thread to spare: Open loads it instead.
  }
}

void Player::Open() {
  Impl& p = *impl_;
  p.Run([&](bool, bool) {
    p.Release();
    p.LoadSynth();
    std::string midi = detail::ReadMidiFile(p.fileName);
    // A fresh output for each melody, so that a sound server that has gone away since the last
    // one is noticed here; the old one renders no more before the melody is replaced, and lets
    // go of its stream on a thread of its own.
    p.retired.Add(std::move(p.output));
    p.synth->SetGain(detail::MelodyGain(midi));
    p.sequencer->Load(std::move(midi));
    try {
      p.output = p.NewOutput();
    } catch (...) {
      p.sequencer->Unload();
      throw;
    }
    p.open = true;
  });
}

void Player::Play() {
  Impl& p = *impl_;
  p.Run([&](bool notify, bool wait) {
    if (!p.open) detail::Fail(kNotOpen);
    if (p.output && p.output->Lost()) detail::Fail(kNoAudioOutput);
    p.paused = false;
    p.sequencer->Start(notify);
    if (wait) p.sequencer->WaitWhilePlaying();
  });
}

void Player::Pause() {
  Impl& p = *impl_;
  p.Run([&](bool, bool) {
    if (!p.open) detail::Fail(kNotOpen);
    if (!p.sequencer->Playing()) return;
    const double heard = Position();
    p.sequencer->Stop();
    p.held = heard;
    p.paused = true;
  });
}

void Player::Stop() {
  Impl& p = *impl_;
  p.Run([&](bool, bool) {
    if (!p.open) detail::Fail(kNotOpen);
    p.paused = false;
    p.sequencer->Stop();
  });
}

void Player::Close() {
  Impl& p = *impl_;
  p.Run([&](bool, bool) { p.Release(); });
}

double Player::Position() const {
  const Impl& p = *impl_;
  if (!p.open || !p.output) return 0.0;
  if (p.paused) return p.held;
  return std::max(0.0, p.sequencer->RenderedPosition() - p.output->LatencySeconds());
}

double Player::Length() const { return impl_->open ? impl_->sequencer->Length() : 0.0; }

bool Player::Seek(double seconds) {
  Impl& p = *impl_;
  const Mode mode = GetMode();
  if ((mode != Mode::Playing && mode != Mode::Paused) || !p.sequencer->Seek(seconds)) return false;
  // Held, nothing is on its way to the speakers: the new place is what is heard on resume.
  if (mode == Mode::Paused) p.held = p.sequencer->RenderedPosition();
  return true;
}

Player::NoteOn Player::LastNoteOn() const {
  if (!impl_->sequencer) return {};
  const detail::NoteOnRecord r = impl_->sequencer->LastNoteOn();
  return {r.count, r.key, r.at};
}

Mode Player::GetMode() const {
  if (!impl_->open) return Mode::NotReady;
  if (impl_->sequencer->Playing()) return Mode::Playing;
  return impl_->paused ? Mode::Paused : Mode::Stopped;
}

int Player::Error() const { return impl_->error; }
text::String Player::ErrorMessage() const { return ErrorText(impl_->error); }

void Player::SetEndCallback(std::function<void()> callback) {
  impl_->endCallback = callback;
  if (impl_->sequencer) impl_->sequencer->SetEndCallback(std::move(callback));
}

void Player::SetVolume(double volume) { impl_->volume = static_cast<float>(std::clamp(volume, 0.0, 1.0)); }
double Player::Volume() const { return impl_->volume; }

void Player::SetLostCallback(std::function<void()> callback) { impl_->lostCallback = std::move(callback); }

int Player::ActiveVoiceCount() const {
  return impl_->synth ? detail::Fluid().fluid_synth_get_active_voice_count(impl_->synth->Get()) : 0;
}

}  // namespace media
