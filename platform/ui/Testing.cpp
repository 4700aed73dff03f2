/*
 * Drives forms and reads back what they show, working on the Qt widgets behind the controls. The
 * mouse, wheel, drop and typing helpers build Qt events and send them straight to a widget, so its
 * handlers have run when the helper returns. PressKey and PointAt go through the native window
 * instead and then process events. The waiting helpers run the event loop until a state is reached
 * or their time is up, and the dialog handlers are stored in the layer's hooks.
 */
#include "platform/ui/Testing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QMimeData>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <QHelpEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/FrameExtents.h"
#include "platform/ui/Hooks.h"
#include "platform/ui/MenuBarLines.h"
#include "platform/ui/TextArea.h"

namespace ui {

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
  // Percent-encoded bytes, as file managers send them: any name crosses, valid UTF-8 or not.
  for (const std::string& p : utf8Paths)
    urls.push_back(
        QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(p).toPercentEncoding("/")));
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
  // Lets work that the drop handler has queued run before the caller looks at the result.
  Application::ProcessMessages();
  return drop.isAccepted();
}

}  // namespace

bool DropFiles(Form& form, const std::vector<std::string>& utf8Paths) { return DropOnto(form.ClientHost(), utf8Paths); }

bool DropFiles(Control& onto, const std::vector<std::string>& utf8Paths) {
  QWidget* target = onto.Native();
  // A scroll area receives its drops on the viewport, not on the outer widget.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  return DropOnto(target, utf8Paths);
}

std::string ResolvedFontFamily(const Control& control) {
  // QFontInfo tells the family that font matching settled on, which differs from the requested one
  // when that is not installed.
  return QFontInfo(control.Native()->font()).family().toStdString();
}

void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents returns at once when nothing is pending, so the sleep keeps the loop from
    // spinning. It also means the wait can run a little past ms; with 0 no event is processed at
    // all.
    QThread::msleep(5);
  }
}

namespace {

// The size the X server gives the window now: the one a window manager has granted, which may
// still differ from the one the program asked for. Empty without an X server.
QSize ServerSize(QWidget* window) {
  // Null when Qt runs on a platform other than X11.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  xcb_connection_t* c = x11->connection();
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(window->winId())), nullptr);
  // No reply gives an empty size as well, which WaitUntilShown takes as nothing to compare. A
  // reply is the caller's to free.
  if (!reply) return {};
  const QSize size(reply->width, reply->height);
  std::free(reply);
  return size;
}

}  // namespace

// Polls until the window is exposed, framed and of the granted size, then forces a paint and waits
// for the X server to have handled it. False after 60 seconds without reaching that state.
bool WaitUntilShown(const Form& form) {
  QWidget* window = form.Native();
  const QMargins frame = detail::RequestFrameExtents(window);
  const auto shown = [&] {
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
    // A window manager that frames windows has put the frame around this one.
    if (!frame.isNull() && window->frameGeometry().size() == window->geometry().size()) return false;
    // and has granted the size last asked for, which the toolkit has taken.
    const QSize server = ServerSize(window);
    // The server counts device pixels and Qt device-independent ones: at a ratio of 2, a window of
    // 800 by 600 must be 1600 by 1200 on the server.
    return server.isEmpty() || server == window->size() * window->devicePixelRatio();
  };
  QElapsedTimer clock;
  clock.start();
  while (!shown()) {
    if (clock.elapsed() > 60000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  QApplication::sendPostedEvents();
  // repaint draws now, where update would only queue a paint for later.
  window->repaint();
  // A request that the X server answers only after all sent before it: the painting.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* c = x11->connection();
    // The answer itself is of no interest and is freed at once; waiting for it is what matters.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  return true;
}

bool WaitUntilActive(const Form& form) {
  QWidget* window = form.Native();
  // This only asks for activation, which the window manager may grant later or not at all, hence
  // the wait of up to 60 seconds.
  window->activateWindow();
  return QTest::qWaitForWindowActive(window, 60000);
}

ScreenPoint ToScreen(const Control& control, int x, int y) {
  const QPoint at = control.Native()->mapToGlobal(QPoint(x, y));
  return {at.x(), at.y()};
}

// Sends a press and a release for each UTF-16 unit, with key code 0, so a widget sees the text but
// no particular key. The target is chosen once: if a character moves the focus, the rest still
// goes to the first widget. False when nothing has the focus.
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

void PressKey(Form& form, const std::string& keys) {
  const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
  if (sequence.isEmpty()) return;
  // Only the first combination of a sequence is pressed: "Ctrl+K, Ctrl+C" sends Ctrl+K.
  const QKeyCombination combination = sequence[0];
  // An open popup takes the keys ahead of the form, as it does for a user.
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = form.Native();
  QWindow* window = target->window()->windowHandle();
  if (!window) return;
  // A key the user presses goes to the window in front: make the form that window, as the user's
  // click on it would (another window may have been shown and closed since).
  if (!target->window()->isActiveWindow()) {
    target->window()->activateWindow();
    QApplication::processEvents();
  }
  // Given to the window rather than to a control, so that Qt finds the receiver itself, be it a
  // shortcut or the widget with the focus.
  QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
  QApplication::processEvents();
}

// Matches a control by its own widget or by the inner widget it hands the focus to. Null when the
// focus is on another form or on a widget that is neither of these.
Control* FocusedControl(const Form& form) {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* control = dynamic_cast<Control*>(form.Component(i)))
      if (control->Native() == focus || control->Native()->focusProxy() == focus) return control;
  return nullptr;
}

void PointAt(Form& form, const MenuItem& entry) {
  if (!form.Menu() || !entry.NativeAction()) return;
  // The menu bar can be broken into several lines, each a QMenuBar of its own, so the one that
  // holds the entry is looked for first.
  for (QMenuBar* line : form.Menu()->Native()->Lines()) {
    if (!line->actions().contains(entry.NativeAction())) continue;
    const QPoint global = line->mapToGlobal(line->actionGeometry(entry.NativeAction()).center());
    // While a menu is open its popup receives the mouse, even over the bar. The point is therefore
    // taken through global coordinates into whichever window gets the move.
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = form.Native();
    QWindow* window = target->window()->windowHandle();
    if (!window) return;
    QTest::mouseMove(window, window->mapFromGlobal(global));
    QApplication::processEvents();
    return;
  }
}

// Compares the topmost popup with the menus of the bar's own items, so an open submenu in front
// gives null.
MenuItem* OpenMenu(const Form& form) {
  const QWidget* popup = QApplication::activePopupWidget();
  MainMenu* bar = form.Menu();
  if (!popup || !bar) return nullptr;
  for (int i = 0; i < bar->Count(); ++i)
    if (bar->Item(i)->NativeMenu() == popup) return bar->Item(i);
  return nullptr;
}

// The entry must have a native action. The caption keeps its "&", and a shortcut follows after a
// tab: "&Open" with Ctrl+O gives "&Open", a tab and "Ctrl+O".
std::string MenuEntryText(const MenuItem& entry) {
  const QAction* action = entry.NativeAction();
  QString text = action->text();
  if (!action->shortcut().isEmpty()) text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
  return text.toStdString();
}

RgbColor CaptionColor(const Control& control) {
  const QWidget* w = control.Native();
  // The Active group is used even for a window in the background, so the answer depends on the
  // enabled state and not on which window is in front.
  const QColor c = w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
  return Rgb(c.red(), c.green(), c.blue());
}

std::vector<std::vector<std::string>> MenuBarLines(const Form& form) {
  std::vector<std::vector<std::string>> result;
  if (!form.Menu()) return result;
  for (QMenuBar* line : form.Menu()->Native()->Lines()) {
    // Qt puts a tool button at the end of a menu bar whose entries do not all fit; entries under
    // it do not count as shown.
    const auto* more = line->findChild<QToolButton*>();
    std::vector<std::string>& captions = result.emplace_back();
    for (QAction* action : line->actions()) {
      const QRect place = line->actionGeometry(action);
      const bool shown = action->isVisible() && !place.isEmpty() && place.right() < line->width() &&
                         !(more && more->isVisible() && place.intersects(more->geometry()));
      if (shown) captions.push_back(action->text().toStdString());
    }
  }
  return result;
}

int MenuBarHeight(const Form& form) {
  // menuWidget gives null when there is no bar, whereas menuBar() would create one. isHidden is
  // true only for a bar that was hidden itself, so a form not yet shown still reports its bar's
  // height.
  const QWidget* bar = static_cast<const QMainWindow*>(form.Native())->menuWidget();
  return bar && !bar->isHidden() ? bar->height() : 0;
}

namespace {

// The scrolling widget of a control: its own widget, or the one in front that it hands the
// focus to.
QAbstractScrollArea* ScrollArea(const Control& control) {
  QWidget* w = control.Native();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
  // Null when neither widget scrolls, so callers have to check.
  return qobject_cast<QAbstractScrollArea*>(w->focusProxy());
}

}  // namespace

std::string TextInSight(Control& control) {
  auto* area = dynamic_cast<detail::TextArea*>(ScrollArea(control));
  return area ? area->InSightText().toStdString() : std::string();
}

int VerticalScrollPosition(const Control& control) {
  QAbstractScrollArea* area = ScrollArea(control);
  // 0 stands both for the top and for a control that does not scroll.
  return area ? area->verticalScrollBar()->value() : 0;
}

void SetVerticalScrollPosition(Control& control, int position) {
  if (QAbstractScrollArea* area = ScrollArea(control)) area->verticalScrollBar()->setValue(position);
}

namespace {

// `button` is the one that changed and `held` those down after the event: a press has the left
// button in both, a release only in `button`, and a move only in `held`.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void Click(Control& control, int x, int y) {
  // To the innermost widget at the point, as a click of the mouse goes.
  QWidget* widget = control.Native();
  QPointF at(x, y);
  if (QWidget* inner = widget->childAt(QPoint(x, y))) {
    // The point must be in the inner widget's own coordinates, as its handlers read it that way.
    at = inner->mapFrom(widget, QPointF(x, y));
    widget = inner;
  }
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Unlike Click, this stays on the control's own widget and does not look for a child at the point.
void Drag(Control& control, int fromX, int toX, int y, int steps) {
  QWidget* widget = control.Native();
  SendMouse(widget, QEvent::MouseButtonPress, QPointF(fromX, y), Qt::LeftButton, Qt::LeftButton);
  // Whole-number steps that end exactly on toX: from 10 to 20 in 4 steps the moves are at 12, 15,
  // 17 and 20. With 0 steps there is a press and a release without a move.
  for (int i = 1; i <= steps; ++i)
    SendMouse(widget, QEvent::MouseMove, QPointF(fromX + (toX - fromX) * i / steps, y), Qt::NoButton,
              Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, QPointF(toX, y), Qt::LeftButton, Qt::NoButton);
}

void Wheel(Control& control, int x, int y, int notches, bool ctrl) {
  QWidget* widget = control.Native();
  const QPointF at(x, y);
  // Qt counts 120 for one notch, so 2 notches send 240; a positive count turns the wheel up, which
  // in a piano roll scrolls towards the start, or zooms in with ctrl.
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

std::string ToolTipAt(Control& control, int x, int y) {
  QWidget* widget = control.Native();
  QHelpEvent help(QEvent::ToolTip, QPoint(x, y), widget->mapToGlobal(QPoint(x, y)));
  QApplication::sendEvent(widget, &help);
  // Read after the event because a widget such as the piano roll's sets its tooltip for the point
  // while handling it; a widget with a fixed tooltip gives the same text everywhere.
  return widget->toolTip().toStdString();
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
  // Both moves use the End key: with Ctrl it goes to the end of the text, and for any other value
  // of `key` it is sent bare.
  const Qt::KeyboardModifiers modifiers = key == MoveKey::EndOfText ? Qt::ControlModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, code, modifiers);
  QApplication::sendEvent(area, &press);
  QKeyEvent release(QEvent::KeyRelease, code, modifiers);
  QApplication::sendEvent(area, &release);
}

}  // namespace testing
}  // namespace ui
