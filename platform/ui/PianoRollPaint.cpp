// The piano roll's drawing: rows and beat lines, bars, the keyboard with its octave names, the
// time line, the overview strip and the playhead. A moving playhead asks only for the columns
// it leaves and enters, so every part draws only what the dirty rectangle holds.
#include <QPaintEvent>
#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/PianoRollWidget.h"
#include "platform/ui/QtSupport.h"

namespace ui {
namespace {

constexpr int kMinLineGap = 6;     // pixels between two beat lines at the least
constexpr int kMinBarGap = 24;     // between two bar lines, when the beats are not drawn
constexpr int kMinFontPixels = 9;  // smaller names are not read at 50 %
const QColor kBackground(250, 250, 250);
const QColor kBlackKeyRow(236, 236, 240);
const QColor kOctaveLine(200, 200, 210);
const QColor kBeatLine(226, 226, 230);
const QColor kBarLine(176, 176, 190);
const QColor kTimeLine(224, 224, 224);
const QColor kText(64, 64, 64);
const QColor kPlayhead(220, 0, 0);

bool IsBlackKey(int key) {
  const int k = key % 12;
  return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

QString MinutesSeconds(long long seconds) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return QString::fromLatin1(text);
}

// The time between two labels of the time line: the first that leaves room for a label.
int LabelStep(double pixelsPerSecond, int labelWidth) {
  static const int kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 3600};
  for (int s : kSteps)
    if (s * pixelsPerSecond >= labelWidth) return s;
  return 7200;
}

}  // namespace

QFont PianoRoll::Widget::SmallFont() const {
  QFont f = font();
  f.setPixelSize(std::max(kMinFontPixels, QFontInfo(font()).pixelSize() * 3 / 4));
  return f;
}

void PianoRoll::Widget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect dirty = e->rect();
  p.fillRect(dirty, kBackground);
  const QRect rows(roll_.KeyboardWidth(), roll_.TimeLineHeight(), width(), roll_.RowsBottom() - roll_.TimeLineHeight());
  if (dirty.intersects(rows)) {
    p.save();
    p.setClipRect(rows.intersected(dirty));
    PaintRows(p, dirty);
    p.restore();
  }
  if (dirty.left() < roll_.KeyboardWidth()) PaintKeyboard(p, dirty);
  PaintTimeLine(p, dirty);
  if (dirty.bottom() >= roll_.OverviewTop()) PaintOverview(p, dirty);
  const int x = roll_.XOf(roll_.playhead_);
  if (x >= roll_.KeyboardWidth() - 1) p.fillRect(x - 1, 0, 2, roll_.RowsBottom(), kPlayhead);
}

void PianoRoll::Widget::PaintRows(QPainter& p, const QRect& dirty) {
  const int top = roll_.TimeLineHeight(), bottom = roll_.RowsBottom();
  if (roll_.bars_.empty()) {
    // Said of a melody that has no sounding note; before any melody the roll is blank.
    if (roll_.length_ <= 0) return;
    p.setPen(kText);
    p.drawText(QRect(roll_.KeyboardWidth(), top, width() - roll_.KeyboardWidth(), bottom - top), Qt::AlignCenter,
               QString::fromStdString(roll_.emptyText_));
    return;
  }
  // Rows of the black keys, a line under every C.
  const int row = roll_.row_;
  for (int key = roll_.shownLow_; key <= roll_.shownHigh_; ++key) {
    const int y = roll_.YOf(key) - row / 2;
    if (IsBlackKey(key)) p.fillRect(dirty.left(), y, dirty.width(), row, kBlackKeyRow);
    if (key % 12 == 0) p.fillRect(dirty.left(), y + row - 1, dirty.width(), 1, kOctaveLine);
  }
  // Beat lines, and stronger ones at each bar; as many bars skipped as keep the lines apart.
  const double pps = roll_.PixelsPerSecond(), from = roll_.SecondsAt(dirty.left() - 1), to = roll_.SecondsAt(dirty.right() + 1);
  if (roll_.beatSeconds_ > 0) {
    const double beat = roll_.beatSeconds_;
    const int perBar = roll_.beatsPerBar_;
    const bool beats = beat * pps >= kMinLineGap;
    int barsApart = 1;
    while (!beats && barsApart * perBar * beat * pps < kMinBarGap) barsApart *= 2;
    const long long step = beats ? 1 : static_cast<long long>(perBar) * barsApart;
    long long b = std::max(0LL, static_cast<long long>(std::floor(from / beat)));
    b -= b % step;
    const long long last = static_cast<long long>(std::ceil(std::min(to, roll_.length_) / beat));
    for (; b <= last; b += step) {
      const bool bar = b % perBar == 0 && (b / perBar) % barsApart == 0;
      p.fillRect(roll_.XOf(static_cast<double>(b) * beat), top, 1, bottom - top, bar ? kBarLine : kBeatLine);
    }
  }
  // The bars that overlap the strip: the first one found by its end, as bars follow each other.
  const auto& bars = roll_.bars_;
  auto it = std::lower_bound(bars.begin(), bars.end(), from,
                             [](const RollBar& b, double t) { return b.Start + b.Length < t; });
  const int barHeight = std::max(2, row - 1);
  for (; it != bars.end() && it->Start < to; ++it) {
    const int x0 = roll_.XOf(it->Start);
    const int x1 = std::max(x0 + 1, roll_.XOf(it->Start + it->Length) - 1);
    p.fillRect(x0, roll_.YOf(it->Key) - barHeight / 2, x1 - x0, barHeight, detail::ToQColor(it->Color));
  }
}

// White keys, black keys as shorter dark keys, and the name of each C.
void PianoRoll::Widget::PaintKeyboard(QPainter& p, const QRect& dirty) {
  const int w = roll_.KeyboardWidth(), top = roll_.TimeLineHeight(), bottom = roll_.RowsBottom();
  p.save();
  p.setClipRect(QRect(0, top, w, bottom - top).intersected(dirty));
  p.fillRect(0, top, w, bottom - top, Qt::white);
  if (!roll_.bars_.empty()) {
    const int row = roll_.row_;
    p.setFont(SmallFont());
    for (int key = roll_.shownLow_; key <= roll_.shownHigh_; ++key) {
      const int y = roll_.YOf(key) - row / 2;
      if (IsBlackKey(key)) p.fillRect(0, y, w * 3 / 5, row, QColor(40, 40, 40));
      if (key % 12 == 0) {
        p.fillRect(0, y + row - 1, w, 1, kOctaveLine.darker(130));
        p.setPen(kText);
        const int textHeight = QFontMetrics(p.font()).height();
        p.drawText(QRect(0, y + row - textHeight, w - 3, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(PianoRoll::KeyName(key)));
      }
    }
  }
  p.fillRect(w - 1, top, 1, bottom - top, kOctaveLine.darker(130));
  p.restore();
}

// A mark at each label step and smaller ones between; labels reach to the right of their mark,
// so marks a little left of the strip are drawn too.
void PianoRoll::Widget::PaintTimeLine(QPainter& p, const QRect& dirty) {
  const int band = roll_.TimeLineHeight();
  if (dirty.top() >= band) return;
  p.fillRect(dirty.left(), 0, dirty.width(), band, kTimeLine);
  p.setPen(kText);
  QFont labels = font();
  labels.setPixelSize(std::max(kMinFontPixels, QFontInfo(font()).pixelSize()));
  p.setFont(labels);
  const QFontMetrics metrics(labels);
  const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 8;
  const double pps = roll_.PixelsPerSecond();
  const int step = LabelStep(pps, labelWidth);
  const int minor = step * pps / 5 >= kMinLineGap && step % 5 == 0 ? step / 5 : step;
  p.save();
  p.setClipRect(QRect(roll_.KeyboardWidth(), 0, width(), band).intersected(dirty));
  const long long first = std::max(0LL, static_cast<long long>(roll_.SecondsAt(dirty.left() - labelWidth)) / minor * minor);
  const long long last = static_cast<long long>(roll_.SecondsAt(dirty.right() + 2)) + 1;
  for (long long s = first; s <= last; s += minor) {
    const int x = roll_.XOf(static_cast<double>(s));
    const bool labelled = s % step == 0;
    p.drawLine(x, band - (labelled ? 8 : 4) * band / kTimeLineHeight, x, band - 1);
    if (labelled) p.drawText(x + 2, band - 6 * band / kTimeLineHeight, MinutesSeconds(s));
  }
  p.restore();
}

void PianoRoll::Widget::MakeOverview() {
  const int w = std::max(1, width() - roll_.KeyboardWidth()), h = roll_.OverviewHeight();
  overview_ = QImage(w, h, QImage::Format_RGB32);
  overview_.fill(QColor(236, 236, 236));
  QPainter p(&overview_);
  const int span = std::max(1, roll_.highKey_ - roll_.lowKey_);
  const double scale = w / std::max(roll_.length_, 0.001);
  for (const RollBar& b : roll_.bars_) {
    const int x = static_cast<int>(b.Start * scale);
    const int y = 1 + (roll_.highKey_ - b.Key) * (h - 3) / span;
    p.fillRect(x, y, std::max(1, static_cast<int>((b.Start + b.Length) * scale) - x), 2, detail::ToQColor(b.Color));
  }
}

// The whole melody small, the part in sight marked with a frame, and the playhead.
void PianoRoll::Widget::PaintOverview(QPainter& p, const QRect& dirty) {
  const int top = roll_.OverviewTop(), left = roll_.KeyboardWidth(), h = roll_.OverviewHeight();
  if (overview_.isNull() || overview_.width() != std::max(1, width() - left) || overview_.height() != h) MakeOverview();
  p.save();
  p.setClipRect(QRect(left, top, width() - left, h).intersected(dirty));
  p.drawImage(left, top, overview_);
  const int x0 = roll_.OverviewXOf(roll_.viewStart_);
  const int x1 = std::min(width() - 1, roll_.OverviewXOf(roll_.viewStart_ + roll_.ViewSeconds()));
  p.fillRect(QRect(x0, top, std::max(2, x1 - x0), h), QColor(40, 110, 200, 40));
  p.setPen(QColor(40, 60, 120));
  p.drawRect(QRect(x0, top, std::max(2, x1 - x0), h - 1));
  p.fillRect(roll_.OverviewXOf(roll_.playhead_) - 1, top, 2, h, kPlayhead);
  p.restore();
}

}  // namespace ui
