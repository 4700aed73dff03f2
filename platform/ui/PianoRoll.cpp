#include "platform/ui/PianoRoll.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Accessible.h"
#include "platform/ui/PianoRollWidget.h"
#include "platform/ui/QtSupport.h"

namespace ui {
namespace {

constexpr int kPlayheadGrip = 4;   // pixels either side of the playhead a click takes it
constexpr double kFollowAt = 0.1;  // a following view puts the playhead here
constexpr int kKeyMargin = 2;      // empty rows above and below the melody's keys
constexpr double kTurnAt = 0.9;    // a following view turns over when the playhead gets here
constexpr int kMaxRowHeight = 14;  // design pixels: higher rows show more keys instead
constexpr int kMaxZoomIn = 10;     // times kPixelsPerSecond at the most
constexpr int kKeyboardWidth = 40;  // design pixels
constexpr int kOverviewHeight = 28;

std::string MinutesSeconds(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

PianoRoll::PianoRoll(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, detail::MarkAccessible(new Widget(*this), detail::AccessibleKind::Chart)) {
  widget_ = static_cast<Widget*>(Native());
  widget_->ready_ = true;
  widget_->setAccessibleName(QString::fromUtf8("ピアノロール"));
  Describe();
}

PianoRoll::~PianoRoll() = default;

std::string PianoRoll::KeyName(int key) {
  static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return kNames[key % 12] + std::to_string(key / 12 - 1);
}

void PianoRoll::Describe() {
  // Once a second of the melody at most: a screen reader would read nothing else at every frame.
  const int second = static_cast<int>(playhead_);
  if (second == describedSecond_) return;
  describedSecond_ = second;
  std::string text;
  const auto it = std::upper_bound(bars_.begin(), bars_.end(), playhead_,
                                   [](double t, const RollBar& b) { return t < b.Start; });
  if (it != bars_.begin() && playhead_ < std::prev(it)->Start + std::prev(it)->Length) {
    const RollBar& bar = *std::prev(it);
    if (bar.Tone >= 0 && bar.Tone < static_cast<int>(toneNames_.size()))
      text = toneNames_[static_cast<std::size_t>(bar.Tone)] + ", ";
    text += KeyName(bar.Key) + ", ";
  }
  text += MinutesSeconds(second) + " / " + MinutesSeconds(static_cast<int>(length_));
  widget_->setAccessibleDescription(QString::fromStdString(text));
}

void PianoRoll::SetBars(std::vector<RollBar> bars, double length) {
  bars_ = std::move(bars);
  length_ = length;
  lowKey_ = 127;
  highKey_ = 0;
  for (const RollBar& b : bars_) {
    lowKey_ = std::min(lowKey_, b.Key);
    highKey_ = std::max(highKey_, b.Key);
  }
  if (lowKey_ > highKey_) lowKey_ = highKey_ = 66;
  lowKey_ = std::max(0, lowKey_ - kKeyMargin);
  highKey_ = std::min(127, highKey_ + kKeyMargin);
  playhead_ = 0;
  viewStart_ = 0;
  zoom_ = 1;
  describedSecond_ = -1;
  Describe();
  LayOut();
  widget_->InvalidateOverview();
  SetFollow(true);
  ViewChanged();
}

void PianoRoll::SetMeter(double beatSeconds, int beatsPerBar) {
  beatSeconds_ = beatSeconds;
  beatsPerBar_ = std::max(1, beatsPerBar);
  widget_->update();
}

void PianoRoll::SetToneNames(std::vector<text::String> names) {
  toneNames_.clear();
  for (const text::String& n : names) toneNames_.push_back(text::ToUtf8(n));
  describedSecond_ = -1;
  Describe();
}

void PianoRoll::SetEmptyText(const text::String& text) {
  emptyText_ = text::ToUtf8(text);
  widget_->update();
}

void PianoRoll::SetPlayhead(double seconds) {
  if (seconds == playhead_) return;
  const int before = XOf(playhead_), overviewBefore = OverviewXOf(playhead_);
  playhead_ = seconds;
  Describe();
  const int after = XOf(playhead_), overviewAfter = OverviewXOf(playhead_);
  // A following view turns over a page when the playhead nears its right edge or has left it;
  // otherwise only the playhead's old and new columns are drawn again, in the roll and in the
  // overview strip.
  if (follow_ && (after < KeyboardWidth() || after > KeyboardWidth() + static_cast<int>((widget_->width() - KeyboardWidth()) * kTurnAt))) {
    const double start = viewStart_;
    ScrollToPlayhead();
    if (viewStart_ != start) return ViewChanged();
  }
  if (after != before) {
    widget_->update(before - 2, 0, 4, RowsBottom());
    widget_->update(after - 2, 0, 4, RowsBottom());
  }
  if (overviewAfter != overviewBefore) {
    widget_->update(overviewBefore - 2, OverviewTop(), 4, OverviewHeight());
    widget_->update(overviewAfter - 2, OverviewTop(), 4, OverviewHeight());
  }
}

void PianoRoll::SetFollow(bool follow) {
  const bool changed = follow != follow_;
  follow_ = follow;
  if (follow_) ScrollToPlayhead();
  ViewChanged();
  if (changed && OnFollowChanged) OnFollowChanged(this);
}

void PianoRoll::ScrollBy(double seconds) {
  viewStart_ += seconds;
  ClampView();
  if (follow_) SetFollow(false);
  ViewChanged();
}

double PianoRoll::Scale() const {
  return static_cast<double>(QFontInfo(widget_->font()).pixelSize()) / kTimeLineFontPixels;
}

int PianoRoll::TimeLineHeight() const {
  const int pixels = QFontInfo(widget_->font()).pixelSize();
  return std::max(kTimeLineHeight, kTimeLineHeight * pixels / kTimeLineFontPixels);
}

int PianoRoll::KeyboardWidth() const { return std::max(28, static_cast<int>(std::lround(kKeyboardWidth * Scale()))); }
int PianoRoll::OverviewHeight() const { return std::max(14, static_cast<int>(std::lround(kOverviewHeight * Scale()))); }
int PianoRoll::OverviewTop() const { return widget_->height() - widget_->ScrollBarHeight() - OverviewHeight(); }
int PianoRoll::RowsBottom() const { return std::max(TimeLineHeight(), OverviewTop()); }

double PianoRoll::FitPixelsPerSecond() const {
  return std::max(1, widget_->width() - KeyboardWidth()) / std::max(length_, 0.001);
}

double PianoRoll::PixelsPerSecond() const {
  const double wanted = zoom_ == 0 ? 0 : std::min(zoom_, static_cast<double>(kMaxZoomIn)) * kPixelsPerSecond * Scale();
  return std::max(FitPixelsPerSecond(), wanted);
}

void PianoRoll::ZoomBy(int steps, int anchor) {
  const double before = PixelsPerSecond();
  const double wanted = std::clamp(before * std::pow(kZoomStep, steps), FitPixelsPerSecond(),
                                   kMaxZoomIn * kPixelsPerSecond * Scale());
  if (follow_) anchor = XOf(playhead_);
  anchor = std::clamp(anchor, KeyboardWidth(), widget_->width());
  const double at = SecondsAt(anchor);
  zoom_ = wanted / (kPixelsPerSecond * Scale());
  viewStart_ = at - (anchor - KeyboardWidth()) / PixelsPerSecond();
  ClampView();
  if (follow_ && (XOf(playhead_) < KeyboardWidth() || XOf(playhead_) > widget_->width())) ScrollToPlayhead();
  widget_->InvalidateOverview();
  ViewChanged();
}

void PianoRoll::ZoomToFit() {
  zoom_ = 0;
  viewStart_ = 0;
  ClampView();
  ViewChanged();
}

int PianoRoll::XOf(double seconds) const {
  return KeyboardWidth() + static_cast<int>(std::lround((seconds - viewStart_) * PixelsPerSecond()));
}

double PianoRoll::SecondsAt(int x) const {
  return viewStart_ + static_cast<double>(x - KeyboardWidth()) / PixelsPerSecond();
}

int PianoRoll::YOf(int key) const { return TimeLineHeight() + (shownHigh_ - key) * row_ + row_ / 2; }

int PianoRoll::KeyAt(int y) const {
  if (bars_.empty() || y < TimeLineHeight()) return -1;
  const int key = shownHigh_ - (y - TimeLineHeight()) / row_;
  return key >= shownLow_ && y < RowsBottom() ? key : -1;
}

int PianoRoll::OverviewXOf(double seconds) const {
  const int w = std::max(1, widget_->width() - KeyboardWidth());
  return KeyboardWidth() + static_cast<int>(seconds / std::max(length_, 0.001) * w);
}

void PianoRoll::OverviewPress(int x) {
  const int w = std::max(1, widget_->width() - KeyboardWidth());
  const double at = static_cast<double>(x - KeyboardWidth()) / w * length_;
  viewStart_ = at - ViewSeconds() / 2;
  ClampView();
  if (follow_) SetFollow(false);
  ViewChanged();
}

// The rows that fit between the time line and the overview: the melody's keys, and more keys
// above and below when its rows would be higher than a readable bar.
void PianoRoll::LayOut() {
  const int area = std::max(1, RowsBottom() - TimeLineHeight());
  const int maxRow = std::max(4, static_cast<int>(std::lround(kMaxRowHeight * Scale())));
  shownLow_ = lowKey_;
  shownHigh_ = highKey_;
  while (area / (shownHigh_ - shownLow_ + 1) > maxRow && (shownLow_ > 0 || shownHigh_ < 127)) {
    if (shownHigh_ < 127) ++shownHigh_;
    if (area / (shownHigh_ - shownLow_ + 1) > maxRow && shownLow_ > 0) --shownLow_;
  }
  row_ = std::max(1, area / (shownHigh_ - shownLow_ + 1));
}

// Press on the playhead brings the view back to it; anywhere else, and while dragging, it
// asks for a seek to the time under the pointer.
void PianoRoll::Press(int x, bool drag) {
  if (!drag && std::abs(x - XOf(playhead_)) <= kPlayheadGrip) {
    SetFollow(true);
    return;
  }
  widget_->dragging_ = true;
  const double seconds = std::clamp(SecondsAt(x), 0.0, length_);
  if (OnSeek) OnSeek(seconds);
}

void PianoRoll::ScrollToPlayhead() {
  viewStart_ = playhead_ - ViewSeconds() * kFollowAt;
  ClampView();
}

void PianoRoll::ClampView() {
  // A melody that fits stays where it is, from its start.
  if (ViewSeconds() >= length_ - 1e-6) {
    viewStart_ = 0;
    return;
  }
  viewStart_ = std::clamp(viewStart_, 0.0, std::max(0.0, length_ - ViewSeconds() * (1 - kFollowAt)));
}

void PianoRoll::ViewChanged() {
  widget_->SyncScrollBar();
  widget_->update();
}

double PianoRoll::ViewSeconds() const {
  return static_cast<double>(std::max(1, widget_->width() - KeyboardWidth())) / PixelsPerSecond();
}

}  // namespace ui
