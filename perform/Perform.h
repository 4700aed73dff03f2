#pragma once
// The performance window: the melody of the last conversion as a piano roll with a playhead
// that runs with the sound, the elapsed and total time with the play state beside it, the
// choices the melody was made with, the legend of its tones, and the byte of the file behind
// the note under the playhead. Created hidden at start-up,
// shown from the main window's File menu or F2, only hidden when the user closes it. It follows
// the media player's clock while it is shown, and does nothing while hidden.
#include <cstdint>
#include <functional>

#include "common/FormLayout.h"
#include "perform/Score.h"
#include "platform/media/Player.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PianoRoll.h"
#include "platform/ui/ShortcutKey.h"
#include "platform/ui/TrackBar.h"

namespace mediaplayer { class MediaPlayer; }

inline constexpr std::size_t kPerformFormLayoutCapacity = 24;
using PerformFormLayout = FormLayoutOf<kPerformFormLayoutCapacity>;

class TFm_Perform : public ui::Form {
 public:
  TFm_Perform();
  ~TFm_Perform() override;

  // Controls, in their order of creation.
  ui::Panel* pnlInfo;
  ui::Label* lblTime;
  ui::Label* lblChoices;
  ui::Label* lblByte;
  ui::Button* btnFollow;
  ui::PianoRoll* PianoRoll1;
  // Escape and Ctrl+W close the window, as its close box does.
  ui::ShortcutKey* keyClose;
  // Added after the designed controls.
  ui::Label* lblPaused;      // the play state beside the time: 再生中, 一時停止中 or 停止
  ui::ShortcutKey* keySpace;  // Space: holds the melody or resumes it (OnPauseKey)
  ui::Label* lblVolume;       // 音量
  ui::TrackBar* trkVolume;    // the volume in percent (OnVolume)
  ui::Label* lblByteCaption;  // バイト, before the byte line
  ui::Label* lblToneHarp;     // the legend: each tone of the melody in the colour of its bars
  ui::Label* lblToneKoto;

  // The layout recorded at creation; the zoom scales the window from it.
  PerformFormLayout FormLayout{};

  void FormCreate(ui::Component* Sender);
  void FormClose(ui::Component* Sender, ui::CloseAction& Action);
  // Scales the window by `factor` from the layout recorded at creation.
  void Zoom(long double factor);
  void btnFollowClick(ui::Component* Sender);

  // Takes the melody that `player` is about to play: `choices` are the words of the menus for
  // what it was made with; its notes carry the bytes they were made from.
  void ShowMelody(perform::Score score, const text::String& choices, mediaplayer::MediaPlayer* player);
  // Forgets the player and the main window's handlers (they go away with the main window).
  void ForgetPlayer();
  // The user moved the volume slider to `percent`.
  std::function<void(int percent)> OnVolume;
  // Shows the volume without raising OnVolume.
  void ShowVolume(int percent) { trkVolume->SetPosition(percent); }
  // Space was pressed: the main window pauses or resumes the melody.
  std::function<void()> OnPauseKey;
  // A seek while no melody plays or is held: the main window plays the melody from `seconds`.
  std::function<void(double seconds)> OnPlayFrom;
  // The melody was moved to `seconds` from this window.
  std::function<void(double seconds)> OnSeeked;
  // Shows the window and brings it up.
  void ShowWindow();

  const perform::Score& CurrentScore() const { return score_; }
  // The note under the playhead; -1 when there is none.
  int CurrentNote() const { return currentNote_; }
  // The clock's tick while shown: the playhead, the time and the byte line follow the player,
  // and the time line says when it is held; STOP and the end leave them where the sound stopped.
  void Frame();
  // Whether the roll follows the playhead; views that mark the sounding byte scroll with it then.
  bool Following() const { return PianoRoll1->Follow(); }
  // The melody has ended by itself: the playhead and the lines show its end, no byte.
  void MelodyEnded();
  // Seeks the playing or held melody to the start of the note at `seconds`, or has one that no
  // longer plays played from there (OnPlayFrom); the roll shows the new place at once.
  void Seek(double seconds);

 private:
  void CreateControls();
  void ConnectEvents();
  // The playhead and the time at `seconds`, the byte line of `note` (an index into the score).
  void ShowPosition(double seconds, int note);
  void ShowPlayState(media::Mode mode);
  text::String ByteLine(int note);
  void PlaceFollowButton();

  perform::Score score_;
  text::String totalText_;
  mediaplayer::MediaPlayer* player_ = nullptr;
  int listening_ = 0;  // the clock listener's id, 0 for none
  int currentNote_ = -2;  // -2: nothing shown yet
  int followLeft_ = 0;    // where 追従 goes at this zoom when the window is wide enough
  bool ended_ = false;    // the melody has played to its end
};

extern TFm_Perform* Fm_Perform;
