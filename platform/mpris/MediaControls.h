#pragma once
// The desktop's media-player interface on the session bus (org.mpris.MediaPlayer2.bytetune, or
// org.mpris.MediaPlayer2.bytetune.instance<pid> for a second running program, so that each
// window has its own controls): the desktop's panel shows what plays and its media keys reach
// the program. Everything runs on the UI thread; the handlers are called under the
// application's guard.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mpris {

// What the panel shows, as the program has it now.
struct PlayerState {
  bool playing = false;
  bool paused = false;  // held by Pause; Play resumes it
  double position = 0;  // seconds
  double length = 0;    // seconds; 0 without a melody
  double volume = 1;    // 0 to 1
  std::string title;    // UTF-8: the file's name
  std::string album;    // UTF-8: what the melody was made with
};

struct Handlers {
  std::function<void()> play;                       // Play, and PlayPause unless playing
  std::function<void()> pause;                      // Pause, and PlayPause while playing
  std::function<void()> stop;                       // Stop
  std::function<void(double seconds)> setPosition;  // Seek (relative, already added) and SetPosition;
                                                    // a melody that no longer plays plays from there
  std::function<void(double volume)> setVolume;     // the Volume property written, clamped to 0-1
  std::function<void()> raise;                      // Raise: the window to the front
  std::function<void()> quit;                       // Quit: the program ends as its menu ends it
  std::function<void(const std::string& path)> open;  // OpenUri of a local file (UTF-8 path)
  std::function<PlayerState()> state;
};

class MediaControls {
 public:
  ~MediaControls();
  // Offers the interface on the session bus. Null, and nothing happens, when there is no session
  // bus or the name is taken.
  static std::unique_ptr<MediaControls> Start(Handlers handlers);
  // The bus name taken.
  const std::string& Service() const;
  // Tells the desktop that the melody was moved to `seconds` by the program itself.
  void Seeked(double seconds);
  // Tells the desktop that the state may have changed (played, paused, resumed, stopped, the
  // volume); it is told only of what did change. The owner calls it at each change: nothing
  // looks by itself.
  void StateChanged();

 private:
  MediaControls() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mpris
