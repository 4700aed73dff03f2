#include "platform/ui/PianoRoll.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtSupport.h"

namespace ui {
namespace {

constexpr int kPlayheadGrip = 4;          // pixels either side of the playhead a click takes it
constexpr double kFollowAt = 0.1;         // a following view puts the playhead here
constexpr int kKeyMargin = 2;             // empty rows above and below the melody's keys
constexpr int kLabelWidth = 48;           // pixels a time label may take right of its mark
constexpr double kTurnAt = 0.9;           // a following view turns over when the playhead gets here

bool IsBlackKey(int key) {
  const int k = key % 12;
  return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

QString MinutesSeconds(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return QString::fromLatin1(text);
}

}  // namespace

class PianoRoll::Widget : public QWidget {
 public:
  explicit Widget(PianoRoll& roll) : roll_(roll) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  // Draws the part of the view that `e` asks for: a moving playhead asks only for the strips
  // it leaves and enters.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const QRect dirty = e->rect();
    const int h = height();
    p.fillRect(dirty, QColor(250, 250, 250));
    // Rows of the black keys, a line at every C.
    const int half = std::max(1, RowHeight() / 2);
    for (int key = roll_.lowKey_; key <= roll_.highKey_; ++key) {
      const int y = roll_.YOf(key);
      if (IsBlackKey(key)) p.fillRect(dirty.left(), y - half, dirty.width(), 2 * half, QColor(236, 236, 240));
      if (key % 12 == 0) p.fillRect(dirty.left(), y + half, dirty.width(), 1, QColor(200, 200, 210));
    }
    // The bars that overlap the strip: the first one found by its end, as bars follow each other.
    const double from = roll_.SecondsAt(dirty.left() - 1), to = roll_.SecondsAt(dirty.right() + 2);
    const auto& bars = roll_.bars_;
    auto it = std::lower_bound(bars.begin(), bars.end(), from,
                               [](const RollBar& b, double t) { return b.Start + b.Length < t; });
    const int barHeight = std::max(2, RowHeight() - 1);
    for (; it != bars.end() && it->Start < to; ++it) {
      const int x0 = roll_.XOf(it->Start);
      const int x1 = std::max(x0 + 1, roll_.XOf(it->Start + it->Length) - 1);
      p.fillRect(x0, roll_.YOf(it->Key) - barHeight / 2, x1 - x0, barHeight, detail::ToQColor(it->Color));
    }
    // The time line: a mark every second, a label every few; labels reach to the right of
    // their mark, so marks a little left of the strip are drawn too.
    const int band = roll_.TimeLineHeight();
    p.fillRect(dirty.left(), 0, dirty.width(), band, QColor(224, 224, 224));
    p.setPen(QColor(64, 64, 64));
    const int labelEvery = roll_.ViewSeconds() > 60 ? 10 : 5;
    const int first = std::max(0, static_cast<int>(roll_.SecondsAt(dirty.left() - kLabelWidth)));
    for (int s = first; s <= static_cast<int>(to) + 1; ++s) {
      const int x = roll_.XOf(s);
      const bool labelled = s % labelEvery == 0;
      p.drawLine(x, band - (labelled ? 8 : 4) * band / kTimeLineHeight, x, band - 1);
      if (labelled) p.drawText(x + 2, band - 6 * band / kTimeLineHeight, MinutesSeconds(s));
    }
    const int x = roll_.XOf(roll_.playhead_);
    p.fillRect(x - 1, 0, 2, h, QColor(220, 0, 0));
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int x = static_cast<int>(e->position().x());
    Application::Guard([&] { roll_.Press(x, false); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton) || !dragging_) return;
    const int x = static_cast<int>(e->position().x());
    Application::Guard([&] { roll_.Press(x, true); });
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void wheelEvent(QWheelEvent* e) override {
    const QPoint d = e->angleDelta();
    const int steps = d.x() != 0 ? d.x() : d.y();
    Application::Guard([&] { roll_.ScrollBy(-steps / 120.0 * 2.0); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Home) return QWidget::keyPressEvent(e);
    Application::Guard([this] {
      roll_.SetFollow(true);
      if (roll_.OnSeek) roll_.OnSeek(0.0);
    });
  }

 private:
  friend class PianoRoll;
  int RowHeight() const {
    const int rows = roll_.highKey_ - roll_.lowKey_ + 1;
    return std::max(1, (height() - roll_.TimeLineHeight()) / rows);
  }
  PianoRoll& roll_;
  bool dragging_ = false;
};

PianoRoll::PianoRoll(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, detail::MarkAccessible(new Widget(*this), detail::AccessibleKind::Chart)) {
  widget_ = static_cast<Widget*>(Native());
  widget_->setAccessibleName(QString::fromUtf8("ピアノロール"));
  Describe();
}

void PianoRoll::Describe() {
  // Once a second of the melody at most: a screen reader would read nothing else at every frame.
  const int second = static_cast<int>(playhead_);
  if (second == describedSecond_) return;
  describedSecond_ = second;
  static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  QString text;
  const auto it = std::upper_bound(bars_.begin(), bars_.end(), playhead_,
                                   [](double t, const RollBar& b) { return t < b.Start; });
  if (it != bars_.begin() && playhead_ < std::prev(it)->Start + std::prev(it)->Length) {
    const int key = std::prev(it)->Key;
    text = QString::fromLatin1(kNames[key % 12]) + QString::number(key / 12 - 1) + QStringLiteral(", ");
  }
  text += MinutesSeconds(second) + QStringLiteral(" / ") + MinutesSeconds(static_cast<int>(length_));
  widget_->setAccessibleDescription(text);
}

PianoRoll::~PianoRoll() = default;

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
  describedSecond_ = -1;
  Describe();
  SetFollow(true);
  widget_->update();
}

void PianoRoll::SetPlayhead(double seconds) {
  if (seconds == playhead_) return;
  const int before = XOf(playhead_);
  playhead_ = seconds;
  Describe();
  const int after = XOf(playhead_);
  // A following view turns over a page when the playhead nears its right edge or has left it;
  // otherwise only the playhead's old and new columns are drawn again.
  if (follow_ && (after < 0 || after > static_cast<int>(widget_->width() * kTurnAt))) {
    ScrollToPlayhead();
    widget_->update();
  } else if (after != before) {
    widget_->update(before - 2, 0, 4, widget_->height());
    widget_->update(after - 2, 0, 4, widget_->height());
  }
}

void PianoRoll::SetFollow(bool follow) {
  const bool changed = follow != follow_;
  follow_ = follow;
  if (follow_) ScrollToPlayhead();
  widget_->update();
  if (changed && OnFollowChanged) OnFollowChanged(this);
}

void PianoRoll::ScrollBy(double seconds) {
  viewStart_ += seconds;
  ClampView();
  if (follow_) SetFollow(false);
  widget_->update();
}

int PianoRoll::TimeLineHeight() const {
  const int pixels = QFontInfo(widget_->font()).pixelSize();
  return std::max(kTimeLineHeight, kTimeLineHeight * pixels / kTimeLineFontPixels);
}

int PianoRoll::XOf(double seconds) const {
  return static_cast<int>(std::lround((seconds - viewStart_) * kPixelsPerSecond));
}

double PianoRoll::SecondsAt(int x) const { return viewStart_ + static_cast<double>(x) / kPixelsPerSecond; }

int PianoRoll::YOf(int key) const {
  const int row = widget_->RowHeight();
  return TimeLineHeight() + (highKey_ - key) * row + row / 2;
}

// A press on the playhead brings the view back to it; anywhere else, and while dragging, it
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
  viewStart_ = std::clamp(viewStart_, 0.0, std::max(0.0, length_ - ViewSeconds() * (1 - kFollowAt)));
}

double PianoRoll::ViewSeconds() const { return static_cast<double>(widget_->width()) / kPixelsPerSecond; }

}  // namespace ui
