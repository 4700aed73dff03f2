#pragma once
// A piano roll: time across, pitch up, one bar per note, a playhead and a time line in minutes
// and seconds over beat and bar lines. A keyboard at the left names the octaves (C4 is middle
// C) and a tooltip the row under the pointer; an overview strip of the whole melody under the
// roll marks the part in sight, and a scroll bar crosses it. The time zooms (Ctrl+wheel, + and
// −, 全体 fits the whole melody); a melody shorter than the width is drawn across all of it.
// The view follows the playhead a page at a time until the user scrolls it away; a click on the
// playhead (or SetFollow) brings it back. Clicks and drags elsewhere ask for a seek; Home asks
// for the start. The control only draws what it is given, and does nothing while hidden.
#include <functional>
#include <string>
#include <vector>

#include "platform/text/Sjis.h"
#include "platform/ui/Control.h"

namespace ui {

struct RollBar {
  double Start = 0;   // seconds from the melody's start
  double Length = 0;  // seconds
  int Key = 0;        // MIDI key, 1-127
  RgbColor Color = colors::Black;
  int Tone = 0;       // index of its tone in SetToneNames' list
};

class PianoRoll : public Control {
 public:
  PianoRoll(Form& owner, std::string_view name, Control* parent);
  ~PianoRoll() override;

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  // Bars sorted by start, none overlapping the next (a melody's notes one after the other);
  // `length` is the time the roll spans. The view goes back to the start at the usual scale
  // (or the whole melody, when it is shorter than the width) and follows.
  void SetBars(std::vector<RollBar> bars, double length);
  const std::vector<RollBar>& Bars() const { return bars_; }
  double Length() const { return length_; }
  // The beat in seconds and the beats of a bar, for the beat and bar lines; none when 0.
  void SetMeter(double beatSeconds, int beatsPerBar);
  // The names of the tones the bars' Tone counts, for what a screen reader is told.
  void SetToneNames(std::vector<text::String> names);
  // Said in place of the rows when a melody has no bar (rests only).
  void SetEmptyText(const text::String& text);

  double Playhead() const { return playhead_; }
  // Moves the playhead; a following view turns over when it nears the right edge.
  void SetPlayhead(double seconds);
  bool Follow() const { return follow_; }
  void SetFollow(bool follow);
  // Seconds at the left edge of the view.
  double ViewStart() const { return viewStart_; }
  // Seconds the view spans.
  double ViewSeconds() const;
  // Scrolls as the user does with the wheel or the scroll bar: the view stops following.
  void ScrollBy(double seconds);

  // Pixels a second across now.
  double PixelsPerSecond() const;
  // Zooms in (steps > 0) or out by factors of kZoomStep, keeping the time at window x `anchor`
  // in place (a following view keeps the playhead instead); never out beyond the whole melody.
  void ZoomBy(int steps, int anchor);
  // Fits the whole melody into the width (全体).
  void ZoomToFit();

  // Window x (relative to the control) of a time, and back.
  int XOf(double seconds) const;
  double SecondsAt(int x) const;
  // Window y of the middle of a key's row, and the key of the row at y (-1 outside the rows).
  int YOf(int key) const;
  int KeyAt(int y) const;
  // A key's scientific name: 60 is "C4", 61 "C#4".
  static std::string KeyName(int key);

  // The parts of the control, in window pixels: the keyboard at the left, the rows, and the
  // overview strip of the whole melody under them (above the scroll bar).
  int KeyboardWidth() const;
  int RowHeight() const { return row_; }
  int RowsBottom() const;
  int OverviewTop() const;
  int OverviewHeight() const;
  // Window x in the overview strip of a time.
  int OverviewXOf(double seconds) const;
  // A click in the overview strip at window x: the view is centred there.
  void OverviewPress(int x);

  std::function<void(double seconds)> OnSeek;  // a click, a drag or Home
  NotifyEvent OnFollowChanged;

  // Pixels a second across at the usual scale, the height of the time line, the zoom's step,
  // in the design's pixels; the parts are made for labels of kTimeLineFontPixels and grow with
  // a larger font (the zoom's).
  static constexpr int kPixelsPerSecond = 40;
  static constexpr int kTimeLineHeight = 18;
  static constexpr int kTimeLineFontPixels = 15;
  static constexpr double kZoomStep = 1.25;
  int TimeLineHeight() const;

 private:
  class Widget;
  friend class Widget;
  void Press(int x, bool drag);
  void ScrollToPlayhead();
  void ClampView();
  // The scale of the parts against the design's font, and the rows that fit.
  double Scale() const;
  void LayOut();
  void ViewChanged();
  double FitPixelsPerSecond() const;
  // Says in the accessible description what plays: the tone, the key and the time ("ハープ,
  // C4, 0:12 / 9:31").
  void Describe();

  std::vector<RollBar> bars_;
  std::vector<std::string> toneNames_;  // UTF-8
  std::string emptyText_;               // UTF-8
  double length_ = 0;
  double playhead_ = 0;
  double viewStart_ = 0;
  double zoom_ = 1;  // the wanted scale against kPixelsPerSecond; 0 fits the whole melody
  double beatSeconds_ = 0;
  int beatsPerBar_ = 4;
  bool follow_ = true;
  int lowKey_ = 60, highKey_ = 72;  // the melody's keys with a margin
  int shownLow_ = 60, shownHigh_ = 72;  // the rows in sight: those, more when rows would be too high
  int row_ = 1;
  int describedSecond_ = -1;
  Widget* widget_;
};

}  // namespace ui
