#pragma once
// The media player component of a form: owns a media::Player and delivers the end of a melody
// as OnNotify, and the loss of the sound output as OnSoundLost, on the UI thread, under the
// application's guard.
#include <functional>
#include <map>
#include <memory>

#include "platform/media/Player.h"
#include "platform/ui/Component.h"
#include "platform/ui/FirstPaint.h"

namespace mediaplayer {

enum class DeviceType { AutoSelect, Sequencer };

// The synthesizer and its SoundFont start loading on a worker thread right after the owner's
// first paint, so that start-up does not wait for them and the first PLAY finds them ready.
class MediaPlayer : public ui::Component {
 public:
  MediaPlayer(ui::Form& owner, std::string_view name);
  ~MediaPlayer() override;

  // The options every MediaPlayer created from now on uses (tests send the sound to a WAV
  // file or to nothing).
  static void SetDefaultOptions(media::PlayerOptions options);

  void SetDeviceType(mediaplayer::DeviceType type) { deviceType_ = type; }
  mediaplayer::DeviceType DeviceType() const { return deviceType_; }
  // The player itself, made at the first call with the default options; its end reaches
  // OnNotify.
  media::Player& Player();

  // Runs on the UI thread when a melody played with Notify has ended.
  ui::NotifyEvent OnNotify;
  // Runs on the UI thread when the sound output went away while a melody played; the player has
  // stopped it.
  ui::NotifyEvent OnSoundLost;

  // What the playback clock tells its listeners: read from the player once for each change
  // and frame, and the same for every listener.
  struct Reading {
    media::Mode mode = media::Mode::NotReady;
    double position = 0;  // seconds of the melody heard (Player().Position())
    int note = -1;        // the note list's index of the note that sounds; -1 when none plays or is held
  };

  // The playback clock that every view follows: each listener runs on the UI thread, under the
  // application's guard, when the player's state or place changes (Changed, Seek, the end of a
  // melody, the loss of the sound) and once a display frame while it plays, and reads Now().
  // Nothing runs while nothing plays.
  int Listen(std::function<void()> listener);
  void StopListening(int id);
  const Reading& Now() const { return now_; }
  // How the melody's notes lie in time: the index into the note list of the note at a place of
  // the melody, -1 before its start and from its end on. Set with each melody.
  void SetNotes(std::function<int(double seconds)> noteAt);
  // The owner has commanded the player (played, paused, stopped): the listeners hear of it
  // now, and the frame pace starts or stops with the playing.
  void Changed();
  // Moves the playing or held melody (Player().Seek) and tells the listeners at once. Until
  // the heard position reaches the place sought, the clock says that place: counted in frames,
  // the position after a seek may lie a hair before it. False when nothing plays or is held.
  bool Seek(double seconds);

 private:
  struct Relay;
  struct Clock;
  void Tick();
  std::function<void()> Relayed(ui::NotifyEvent MediaPlayer::*event);
  mediaplayer::DeviceType deviceType_ = mediaplayer::DeviceType::AutoSelect;
  std::unique_ptr<media::Player> player_;
  std::shared_ptr<Relay> relay_;
  ui::FirstPaintWatch firstPaint_;
  std::unique_ptr<Clock> clock_;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
  std::function<int(double)> noteAt_;
  double seekPlace_ = -1;  // the place of the last seek until the heard position reaches it
  Reading now_;
};

}  // namespace mediaplayer
