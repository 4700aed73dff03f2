#pragma once
// A piano roll: time across, pitch up, one bar per note, a playhead and a time line in minutes
// and seconds. The view follows the playhead a page at a time until the user scrolls it away;
// a click on the playhead (or SetFollow) brings it back. Clicks and drags elsewhere ask for a seek; Home asks
// for the start. The control only draws what it is given.
#include <functional>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

struct RollBar {
  double Start = 0;   // seconds from the melody's start
  double Length = 0;  // seconds
  int Key = 0;        // MIDI key, 1-127
  RgbColor Color = colors::Black;
};

class PianoRoll : public Control {
 public:
  PianoRoll(Form& owner, std::string_view name, Control* parent);
  ~PianoRoll() override;

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  // Bars sorted by start, none overlapping the next (a melody's notes one after the other);
  // `length` is the time the roll spans. The view goes back to the start and follows.
  void SetBars(std::vector<RollBar> bars, double length);
  const std::vector<RollBar>& Bars() const { return bars_; }
  double Length() const { return length_; }

  double Playhead() const { return playhead_; }
  // Moves the playhead; a following view turns over when it nears the right edge.
  void SetPlayhead(double seconds);
  bool Follow() const { return follow_; }
  void SetFollow(bool follow);
  // Seconds at the left edge of the view.
  double ViewStart() const { return viewStart_; }
  // Scrolls as the user does with the wheel or the scroll bar: the view stops following.
  void ScrollBy(double seconds);

  // Window x (relative to the control) of a time, and back.
  int XOf(double seconds) const;
  double SecondsAt(int x) const;
  // Window y of the middle of a key's row.
  int YOf(int key) const;

  std::function<void(double seconds)> OnSeek;  // a click, a drag or Home
  NotifyEvent OnFollowChanged;

  // Pixels a second across and the height of the time line, in the design's pixels; the time
  // line is made for labels of kTimeLineFontPixels and grows with a larger font (the zoom's).
  static constexpr int kPixelsPerSecond = 40;
  static constexpr int kTimeLineHeight = 18;
  static constexpr int kTimeLineFontPixels = 15;
  int TimeLineHeight() const;

 private:
  class Widget;
  friend class Widget;
  void Press(int x, bool drag);
  void ScrollToPlayhead();
  void ClampView();
  double ViewSeconds() const;
  // Says in the accessible description what plays: the key and the time ("C4, 0:12 / 9:31").
  void Describe();

  std::vector<RollBar> bars_;
  double length_ = 0;
  double playhead_ = 0;
  double viewStart_ = 0;
  bool follow_ = true;
  int lowKey_ = 60, highKey_ = 72;
  int describedSecond_ = -1;
  Widget* widget_;
};

}  // namespace ui
