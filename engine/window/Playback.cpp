// PLAY, STOP, pause and resume, and the end of a melody.
#include "perform/Perform.h"
#include "platform/error/Error.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::btnPlayClick(ui::Component* /*Sender*/) {
  // The default cursor afterwards, also when a step raised.
  const ui::Application::DefaultCursorAtExit cursor;
  btnStopClick(btnStop);
  ui::Application::SetCursor(ui::Cursor::Default);
  // PLAY always makes a new melody, from the menu choices as they are now.
  if (MediaPlayer1->Player().GetMode() != media::Mode::Playing) {
    ConvertAndPlay();
    ShowTitle(GV.CurrentFile(), true);
    if (MediaPlayer1->Player().GetMode() == media::Mode::Playing) {
      TrackLength = MediaPlayer1->Player().Length();
      TrackPlace = 0;
      TrackChoices = Lab_Atr->Caption();
    }
    PlaybackChanged();
  }
}

void TfmBytetune_01::btnStopClick(ui::Component* /*Sender*/) {
  const media::Mode mode = MediaPlayer1->Player().GetMode();
  if (mode != media::Mode::Playing && mode != media::Mode::Paused) return;
  TrackPlace = MediaPlayer1->Player().Position();
  MediaPlayer1->Player().Stop();
  MediaPlayer1->Player().Close();
  ShowTitle(GV.CurrentFile(), false);
  PlaybackChanged();
}

void TfmBytetune_01::PauseMelody() {
  if (MediaPlayer1->Player().GetMode() != media::Mode::Playing) return;
  MediaPlayer1->Player().Pause();
  PlaybackChanged();
}

void TfmBytetune_01::ResumeMelody() {
  if (MediaPlayer1->Player().GetMode() != media::Mode::Paused) return;
  try {
    MediaPlayer1->Player().Play();
  } catch (const platform::PlayerError&) {
    // The sound output went away while the melody was held.
    SoundLost();
    return;
  }
  PlaybackChanged();
}

void TfmBytetune_01::PlayOrPause() {
  switch (MediaPlayer1->Player().GetMode()) {
    case media::Mode::Playing: PauseMelody(); break;
    case media::Mode::Paused: ResumeMelody(); break;
    default: btnPlay->Click();
  }
}

void TfmBytetune_01::PlayFrom(double seconds) {
  const media::Mode mode = MediaPlayer1->Player().GetMode();
  if (mode != media::Mode::Playing && mode != media::Mode::Paused) btnPlay->Click();
  MediaPlayer1->Seek(seconds);
}

void TfmBytetune_01::PlaybackChanged() {
  MediaPlayer1->Changed();
}

void TfmBytetune_01::MediaPlayer1Notify(ui::Component* /*Sender*/) {
  // The melody has ended by itself: closing releases it. The title keeps its playing form.
  if (MediaPlayer1->Player().GetMode() == media::Mode::Stopped) MediaPlayer1->Player().Close();
  TrackPlace = 0;
  if (Fm_Perform) Fm_Perform->MelodyEnded();
  PlaybackChanged();
}

void TfmBytetune_01::MediaPlayer1SoundLost(ui::Component* /*Sender*/) {
  // The player has stopped the melody; a PLAY since then has made a new one, which plays on.
  if (MediaPlayer1->Player().GetMode() != media::Mode::Stopped) return;
  SoundLost();
}

void TfmBytetune_01::SoundLost() {
  MediaPlayer1->Player().Close();
  ShowTitle(GV.CurrentFile(), false);
  ui::Application::MessageBox(std::to_string(media::kNoAudioOutput) + ":" + media::ErrorText(media::kNoAudioOutput),
                              ui::Application::Title(), ui::MB_OK);
  PlaybackChanged();
}
