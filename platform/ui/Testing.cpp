#include "platform/ui/Testing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QThread>
#include <QElapsedTimer>
#include <QUrl>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/Hooks.h"

namespace ui {

namespace detail {

std::function<int(const testing::MessageBoxCall&)>& MessageBoxHandler() {
  static std::function<int(const testing::MessageBoxCall&)> handler;
  return handler;
}

std::function<std::optional<testing::OpenDialogAnswer>(const testing::OpenDialogCall&)>& OpenDialogHandler() {
  static std::function<std::optional<testing::OpenDialogAnswer>(const testing::OpenDialogCall&)> handler;
  return handler;
}

}  // namespace detail

namespace testing {

void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler) {
  detail::MessageBoxHandler() = std::move(handler);
}

void SetOpenDialogHandler(std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)> handler) {
  detail::OpenDialogHandler() = std::move(handler);
}

namespace {

bool DropOnto(QWidget* target, const std::vector<std::string>& utf8Paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& p : utf8Paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data.setUrls(urls);
  // File managers offer the names as plain text too, which text controls would take.
  QStringList names;
  for (const QUrl& u : urls) names.push_back(u.toString());
  data.setText(names.join(QLatin1Char('\n')));
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Application::ProcessMessages();
  return drop.isAccepted();
}

}  // namespace

bool DropFiles(Form& form, const std::vector<std::string>& utf8Paths) { return DropOnto(form.ClientHost(), utf8Paths); }

bool DropFiles(Control& onto, const std::vector<std::string>& utf8Paths) {
  QWidget* target = onto.Native();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  return DropOnto(target, utf8Paths);
}

std::string ResolvedFontFamily(const Control& control) {
  return QFontInfo(control.Native()->font()).family().toStdString();
}

void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

ScreenPoint ToScreen(const Control& control, int x, int y) {
  const QPoint at = control.Native()->mapToGlobal(QPoint(x, y));
  return {at.x(), at.y()};
}

bool TypeText(const std::string& utf8) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return false;
  for (const QChar c : QString::fromStdString(utf8)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
  return true;
}

namespace {

// The scrolling widget of a control: its own widget, or the one in front that it hands the
// focus to.
QAbstractScrollArea* ScrollArea(const Control& control) {
  QWidget* w = control.Native();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
  return qobject_cast<QAbstractScrollArea*>(w->focusProxy());
}

}  // namespace

int VerticalScrollPosition(const Control& control) {
  QAbstractScrollArea* area = ScrollArea(control);
  return area ? area->verticalScrollBar()->value() : 0;
}

void SetVerticalScrollPosition(Control& control, int position) {
  if (QAbstractScrollArea* area = ScrollArea(control)) area->verticalScrollBar()->setValue(position);
}

int HorizontalScrollPosition(const Control& control) {
  QAbstractScrollArea* area = ScrollArea(control);
  return area ? area->horizontalScrollBar()->value() : 0;
}

int HorizontalScrollMaximum(const Control& control) {
  QAbstractScrollArea* area = ScrollArea(control);
  return area ? area->horizontalScrollBar()->maximum() : 0;
}

void PressMoveKey(Control& control, MoveKey key) {
  QAbstractScrollArea* area = ScrollArea(control);
  if (!area) return;
  const int code = Qt::Key_End;
  const Qt::KeyboardModifiers modifiers = key == MoveKey::EndOfText ? Qt::ControlModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, code, modifiers);
  QApplication::sendEvent(area, &press);
  QKeyEvent release(QEvent::KeyRelease, code, modifiers);
  QApplication::sendEvent(area, &release);
}

}  // namespace testing
}  // namespace ui
