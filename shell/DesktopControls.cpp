// The main window behind the desktop's media controls: PLAY and STOP, the position of the
// melody, and the file and choices that the panel shows.
#include <cmath>

#include "platform/mpris/MediaControls.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::StartMediaControls() {
  mpris::Handlers h;
  // Play while a melody plays changes nothing, where PLAY would make the melody anew; a held
  // melody goes on where it was.
  h.play = [this] {
    const media::Mode mode = MediaPlayer1->Player().GetMode();
    if (mode == media::Mode::Paused)
      ResumeMelody();
    else if (mode != media::Mode::Playing)
      btnPlay->Click();
  };
  h.pause = [this] { PauseMelody(); };
  h.stop = [this] { btnStop->Click(); };
  h.setPosition = [this](double seconds) { PlayFrom(seconds); };
  h.setVolume = [this](double volume) { SetVolume(static_cast<int>(std::lround(volume * 100))); };
  h.raise = [this] {
    Show();
    BringToFront();
  };
  h.quit = [this] { mnExit1->Click(); };
  h.open = [](const std::string& path) { ui::PostFileDrop({path}); };
  h.state = [this] {
    mpris::PlayerState s;
    s.playing = MediaPlayer1->Player().GetMode() == media::Mode::Playing;
    s.paused = MediaPlayer1->Player().GetMode() == media::Mode::Paused;
    // A melody that no longer plays stays the current track, as the windows still show it.
    const bool open = MediaPlayer1->Player().GetMode() != media::Mode::NotReady;
    s.position = open ? MediaPlayer1->Player().Position() : TrackPlace;
    s.length = open ? MediaPlayer1->Player().Length() : TrackLength;
    s.volume = Volume() / 100.0;
    const text::String path = GV.CurrentFile();
    const std::size_t sep = text::FindLastSeparator(path, "\\:/");
    s.title = text::ToUtf8(sep == text::String::npos ? path : path.substr(sep + 1));
    s.album = text::ToUtf8(open ? Lab_Atr->Caption() : TrackChoices);
    return s;
  };
  MediaControls1 = mpris::MediaControls::Start(std::move(h));
  // The desktop hears of each change of state from the media player's clock.
  if (MediaControls1)
    MediaPlayer1->Listen([this, last = media::Mode::NotReady]() mutable {
      const media::Mode mode = MediaPlayer1->Now().mode;
      if (mode == last) return;
      last = mode;
      MediaControls1->StateChanged();
    });
}
