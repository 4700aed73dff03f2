#pragma once
// The media player component of a form: media::Player with the end of a melody delivered as
// OnNotify on the UI thread, under the application's guard.
#include <memory>

#include "platform/media/Player.h"
#include "platform/ui/Component.h"

namespace ui {

enum class DeviceType { AutoSelect, Sequencer };

// The synthesizer and its SoundFont start loading on a worker thread right after the owner's
// first show, so that start-up does not wait for them and the first PLAY finds them ready.
class MediaPlayer : public Component {
 public:
  MediaPlayer(Form& owner, std::string_view name);
  ~MediaPlayer() override;

  // The options every MediaPlayer created from now on uses (tests send the sound to a WAV
  // file or to nothing).
  static void SetDefaultOptions(media::PlayerOptions options);
  // The SoundFont those players use (empty: the synthesizer's configured default), for sound
  // rendered the same way elsewhere.
  static std::string SoundFont();

  void SetDeviceType(ui::DeviceType type) { deviceType_ = type; }
  ui::DeviceType DeviceType() const { return deviceType_; }
  void SetFileName(const text::String& path);
  const text::String& FileName() const;
  // Apply to the next command only.
  void SetNotify(bool notify);
  void SetWait(bool wait);

  // As media::Player; errors raise platform::PlayerError.
  void Open();
  void Play();
  void Stop();
  void Close();
  media::Mode Mode() const;
  int Error() const;
  text::String ErrorMessage() const;
  // As media::Player: the voices sounding now, for tests and measurements.
  int ActiveVoiceCount() const { return player_ ? player_->ActiveVoiceCount() : 0; }
  media::Player::NoteOn LastNoteOn() const { return player_ ? player_->LastNoteOn() : media::Player::NoteOn{}; }
  // As media::Player: where the melody sounds now and how long it is, in seconds; a seek
  // while it plays.
  double Position() const { return player_ ? player_->Position() : 0.0; }
  double Length() const { return player_ ? player_->Length() : 0.0; }
  bool Seek(double seconds) { return player_ && player_->Seek(seconds); }

  // Runs on the UI thread when a melody played with Notify has ended.
  NotifyEvent OnNotify;

 private:
  media::Player& Player();
  struct Relay;
  class FirstShowWatch;
  ui::DeviceType deviceType_ = ui::DeviceType::AutoSelect;
  std::unique_ptr<media::Player> player_;
  std::shared_ptr<Relay> relay_;
  std::unique_ptr<FirstShowWatch> firstShow_;
};

}  // namespace ui
