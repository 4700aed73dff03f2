// The piano roll's input: clicks and drags on the roll seek, in the overview strip they move the
// view; the wheel scrolls, Ctrl+wheel and + and − zoom, Home goes to the start; the tooltip names
// the row under the pointer.
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/PianoRollWidget.h"

namespace ui {

PianoRoll::Widget::Widget(PianoRoll& roll)
    : roll_(roll), scrollBar_(new QScrollBar(Qt::Horizontal, this)), fit_(new QToolButton(this)) {
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setAccessibleName(QString::fromUtf8("ピアノロールの時間"));
  fit_->setText(QString::fromUtf8("全体"));
  fit_->setToolTip(QString::fromUtf8("メロディー全体を表示"));
  fit_->setFocusPolicy(Qt::NoFocus);
  // The user's own move of the scroll bar, not the view's own placing of it.
  QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int ms) {
    if (syncing_) return;
    Application::Guard([&] { roll_.ScrollBy(ms / 1000.0 - roll_.viewStart_); });
  });
  QObject::connect(fit_, &QToolButton::clicked, this, [this] { Application::Guard([this] { roll_.ZoomToFit(); }); });
}

void PianoRoll::Widget::SyncScrollBar() {
  syncing_ = true;
  const double view = roll_.ViewSeconds();
  const int max = static_cast<int>(std::max(0.0, roll_.length_ - view * 0.9) * 1000);
  scrollBar_->setRange(0, roll_.ViewSeconds() >= roll_.length_ - 1e-6 ? 0 : max);
  scrollBar_->setPageStep(std::max(1, static_cast<int>(view * 1000)));
  scrollBar_->setSingleStep(std::max(1, static_cast<int>(view * 100)));
  scrollBar_->setValue(static_cast<int>(std::lround(roll_.viewStart_ * 1000)));
  syncing_ = false;
}

void PianoRoll::Widget::PlaceChildren() {
  const int bar = scrollBar_->sizeHint().height();
  scrollBar_->setGeometry(roll_.KeyboardWidth(), height() - bar, std::max(1, width() - roll_.KeyboardWidth()), bar);
  fit_->setFont(SmallFont());
  fit_->setGeometry(0, height() - bar - roll_.OverviewHeight(), roll_.KeyboardWidth(), roll_.OverviewHeight() + bar);
}

void PianoRoll::Widget::resizeEvent(QResizeEvent*) {
  if (!ready_) return;
  PlaceChildren();
  roll_.LayOut();
  roll_.ClampView();
  if (roll_.follow_) roll_.ScrollToPlayhead();
  InvalidateOverview();
  SyncScrollBar();
}

void PianoRoll::Widget::changeEvent(QEvent* e) {
  // The zoom gives a larger font: the parts grow with it.
  if (e->type() == QEvent::FontChange && ready_) {
    PlaceChildren();
    roll_.LayOut();
    InvalidateOverview();
    SyncScrollBar();
    update();
  }
  QWidget::changeEvent(e);
}

bool PianoRoll::Widget::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QWidget::event(e);
  const auto* help = static_cast<QHelpEvent*>(e);
  const int key = roll_.KeyAt(help->pos().y());
  // Kept as the widget's tooltip too, which says what the pointer was last told; none hides it.
  setToolTip(key < 0 ? QString() : QString::fromStdString(PianoRoll::KeyName(key)));
  if (toolTip().isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), toolTip(), this);
  return true;
}

void PianoRoll::Widget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  if (y >= roll_.OverviewTop()) {
    overviewDragging_ = true;
    Application::Guard([&] { roll_.OverviewPress(x); });
  } else if (x >= roll_.KeyboardWidth()) {
    Application::Guard([&] { roll_.Press(x, false); });
  }
}

void PianoRoll::Widget::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  const int x = static_cast<int>(e->position().x());
  if (overviewDragging_)
    Application::Guard([&] { roll_.OverviewPress(x); });
  else if (dragging_)
    Application::Guard([&] { roll_.Press(x, true); });
}

void PianoRoll::Widget::mouseReleaseEvent(QMouseEvent*) { dragging_ = overviewDragging_ = false; }

void PianoRoll::Widget::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  const int steps = d.x() != 0 ? d.x() : d.y();
  if (e->modifiers() & Qt::ControlModifier) {
    const int x = static_cast<int>(e->position().x());
    Application::Guard([&] { roll_.ZoomBy(steps > 0 ? 1 : -1, x); });
    return;
  }
  // Two seconds a notch at the usual scale, the same share of the view at any other.
  const double notch = 2.0 * kPixelsPerSecond * roll_.Scale() / roll_.PixelsPerSecond();
  Application::Guard([&] { roll_.ScrollBy(-steps / 120.0 * notch); });
}

void PianoRoll::Widget::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Home:
      Application::Guard([this] {
        roll_.SetFollow(true);
        if (roll_.OnSeek) roll_.OnSeek(0.0);
      });
      return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      Application::Guard([this] { roll_.ZoomBy(1, width() / 2); });
      return;
    case Qt::Key_Minus:
      Application::Guard([this] { roll_.ZoomBy(-1, width() / 2); });
      return;
    default:
      return QWidget::keyPressEvent(e);
  }
}

}  // namespace ui
