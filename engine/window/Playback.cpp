// PLAY, STOP and the end of a melody.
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
  }
}

void TfmBytetune_01::btnStopClick(ui::Component* /*Sender*/) {
  if (MediaPlayer1->Player().GetMode() != media::Mode::Playing) return;
  MediaPlayer1->Player().Stop();
  MediaPlayer1->Player().Close();
  ShowTitle(GV.CurrentFile(), false);
}

void TfmBytetune_01::MediaPlayer1Notify(ui::Component* /*Sender*/) {
  // The melody has ended by itself: closing releases it. The title keeps its playing form.
  if (MediaPlayer1->Player().GetMode() == media::Mode::Stopped) MediaPlayer1->Player().Close();
}

void TfmBytetune_01::MediaPlayer1SoundLost(ui::Component* /*Sender*/) {
  // The player has stopped the melody; a PLAY since then has made a new one, which plays on.
  if (MediaPlayer1->Player().GetMode() != media::Mode::Stopped) return;
  MediaPlayer1->Player().Close();
  ShowTitle(GV.CurrentFile(), false);
  ui::Application::MessageBox(std::to_string(media::kNoAudioOutput) + ":" + media::ErrorText(media::kNoAudioOutput),
                              ui::Application::Title(), ui::MB_OK);
}
