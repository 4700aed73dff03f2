#pragma once
// The Qt widget of a PianoRoll: its input, its scroll bar and 全体 button, and its drawing
// (PianoRollPaint.cpp), over the roll's own model and geometry.
#include <QImage>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/PianoRoll.h"

namespace ui {

class PianoRoll::Widget : public QWidget {
 public:
  explicit Widget(PianoRoll& roll);

  // Puts the scroll bar over the view: its range, page and place (without a scroll of its own).
  void SyncScrollBar();
  // The overview strip's picture of every bar is made again at the next paint.
  void InvalidateOverview() { overview_ = QImage(); }
  int ScrollBarHeight() const { return scrollBar_->isVisible() ? scrollBar_->sizeHint().height() : 0; }
  bool dragging_ = false;
  bool overviewDragging_ = false;
  // Set once the roll is made: the events of its making (its font, its parent) find no roll yet.
  bool ready_ = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PlaceChildren();
  void PaintRows(QPainter& p, const QRect& dirty);
  void PaintKeyboard(QPainter& p, const QRect& dirty);
  void PaintTimeLine(QPainter& p, const QRect& dirty);
  void PaintOverview(QPainter& p, const QRect& dirty);
  void MakeOverview();
  QFont SmallFont() const;

  PianoRoll& roll_;
  QScrollBar* scrollBar_;
  QToolButton* fit_;
  QImage overview_;  // every bar at the strip's scale, without the marks of the view
  bool syncing_ = false;
};

}  // namespace ui
