#include "platform/ui/FormWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QUrl>

#include "platform/ui/Drop.h"

namespace ui::detail {

FormWindow::FormWindow(Form& form) : form_(form), client_(new QWidget) {
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  // The form's sizes are its own to set: no minimum from the layout, which would count the
  // menu bar at its narrowest, one entry a line.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

bool FormWindow::event(QEvent* e) {
  // Qt handles the event first, so that LearnFrame sees the window's updated state.
  const bool result = QMainWindow::event(e);
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
      LearnFrame();
      break;
    default:
      break;
  }
  return result;
}

// Until the window is mapped, Qt does not know its frame, and sizes were set with the frame that
// the window manager announced (or as if there were none); once the window manager has framed
// it, the outer bounds asked for are applied again.
void FormWindow::LearnFrame() {
  if (frameKnown || !isVisible()) return;
  const QRect frame = frameGeometry(), inner = geometry();
  // Equal rectangles mean that no frame has been reported yet; a later event tries again.
  if (frame == inner) return;
  frameKnown = true;
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (!wantedOuter.isValid()) return;
  // With 400 x 300 wanted and a frame adding 8 and 30, the inner size becomes 392 x 270.
  resize(std::max(0, wantedOuter.width() - (frame.width() - inner.width())),
         std::max(0, wantedOuter.height() - (frame.height() - inner.height())));
  move(wantedOuter.topLeft());
}

QMargins FormWindow::FrameMargins() const {
  const QRect frame = frameGeometry(), inner = geometry();
  if (frame == inner) return expectedFrame;
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // Qt must not hide the window by itself: OnClose may keep it open, and the form tracks its own
  // visibility.
  e->ignore();
  form_.Close();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  form_.Resized();
}

void FormWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (acceptFiles && e->mimeData()->hasUrls())
    e->acceptProposedAction();
  else
    e->ignore();
}

void FormWindow::dragMoveEvent(QDragMoveEvent* e) {
  if (acceptFiles && e->mimeData()->hasUrls())
    e->acceptProposedAction();
  else
    e->ignore();
}

void FormWindow::dropEvent(QDropEvent* e) {
  if (!acceptFiles || !e->mimeData()->hasUrls()) {
    e->ignore();
    return;
  }
  std::vector<std::string> paths;
  for (const QUrl& url : e->mimeData()->urls())
    // The path's bytes as the file manager encoded them, so that a name that is not valid UTF-8
    // still names its file.
    if (url.isLocalFile())
      paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  e->acceptProposedAction();
  if (!paths.empty()) PostDrop(std::move(paths));
}

}  // namespace ui::detail
