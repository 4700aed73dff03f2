// The main window's side of the performance window: its File menu entry and F2, and the
// melody handed over at each conversion.
#include <string>

#include "perform/Perform.h"
#include "platform/mpris/MediaControls.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::CreatePerformanceEntry() {
  mnView1 = Make<ui::MenuItem>("mnView1", *mnFile1, *mnExit1);
  mnView1->SetCaption("演奏の様子(&V)"_sj);
  mnView1->SetShortCut("F2");
  mnView1->OnClick = [this](ui::Component* s) { mnView1Click(s); };
  // The user's own move of the text or dump stops the following, as a scroll of the roll does,
  // until 追従 or the next PLAY; the sounding byte stays marked wherever it is.
  RichEdit1->OnUserMove = [](ui::Component*) {
    if (Fm_Perform) Fm_Perform->PianoRoll1->SetFollow(false);
  };
}

void TfmBytetune_01::mnView1Click(ui::Component* /*Sender*/) {
  if (!Fm_Perform) return;
  ConnectPerformance();
  Fm_Perform->ShowWindow();
}

void TfmBytetune_01::ConnectPerformance() {
  if (!Fm_Perform) return;
  Fm_Perform->OnPauseKey = [this] {
    if (MediaPlayer1->Player().GetMode() == media::Mode::Paused)
      ResumeMelody();
    else
      PauseMelody();
  };
  Fm_Perform->OnPlayFrom = [this](double seconds) { PlayFrom(seconds); };
  Fm_Perform->OnSeeked = [this](double seconds) {
    if (MediaControls1) MediaControls1->Seeked(seconds);
  };
  Fm_Perform->OnVolume = [this](int percent) { SetVolume(percent); };
  Fm_Perform->ShowVolume(VolumePercent);
}

void TfmBytetune_01::ShowPerformance(const engine::Melody& melody) {
  if (!Fm_Perform) return;
  const text::String choices = MenuLabel(GV.ScaleItems[melody.Scale]->Caption()) + "  " +
                               MenuLabel(GV.RhythmItems[melody.Rhythm]->Caption()) + "  " +
                               MenuLabel(GV.ToneItems[melody.Tone]->Caption()) + "  キー "_sj +
                               std::to_string(melody.Key) + "  テンポ "_sj + std::to_string(melody.Tempo());
  perform::Score score(GV.Notes, melody);
  SoundingFile = GV.CurrentFile();
  SoundingScore = std::make_shared<const perform::Score>(score);
  SoundingNote = -1;
  MediaPlayer1->SetNotes([score = SoundingScore](double seconds) { return score->NoteAt(seconds); });
  if (!SoundListener) SoundListener = MediaPlayer1->Listen([this] { FollowSound(); });
  ConnectPerformance();
  Fm_Perform->ShowMelody(std::move(score), choices, MediaPlayer1);
}
