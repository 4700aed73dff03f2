/*
 * Places forms on the screens by changing their left, top, width and height. The two moves onto
 * the primary screen measure against its whole geometry, while KeepOnScreen and PlaceBeside go
 * through AvailableFor and FitInto, which leave out the panels. Qt's right() and bottom() name the
 * last pixel inside a rectangle, so right() + 1 is the first column past it. Nothing is remembered
 * between calls; the screens are asked again each time.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <algorithm>

#include "platform/ui/Form.h"

namespace ui {

int Screen::Width() { return QGuiApplication::primaryScreen()->geometry().width(); }
int Screen::Height() { return QGuiApplication::primaryScreen()->geometry().height(); }

void Screen::BringOntoPrimary(Form& form) {
  const QRect outer(form.Left(), form.Top(), form.Width(), form.Height());
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(outer)) return;
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  // The max is taken last, so a form wider than the screen lines up with its left edge. With a
  // primary screen 1920 wide at 0, a form 800 wide at 3000 gets min(3000, 1919 + 1 - 800) = 1120.
  form.SetLeft(std::max(primary.left(), std::min(outer.left(), primary.right() + 1 - outer.width())));
  form.SetTop(std::max(primary.top(), std::min(outer.top(), primary.bottom() + 1 - outer.height())));
}

void Screen::FitOntoPrimary(Form& form) {
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  const int left = std::max(primary.left(), std::min(form.Left(), primary.right() + 1 - form.Width()));
  const int top = std::max(primary.top(), std::min(form.Top(), primary.bottom() + 1 - form.Height()));
  if (left != form.Left()) form.SetLeft(left);
  if (top != form.Top()) form.SetTop(top);
}

namespace {

// The available area of the screen that holds the middle of `form` (the primary one when none does).
QRect AvailableFor(const Form& form) {
  const QPoint middle(form.Left() + form.Width() / 2, form.Top() + form.Height() / 2);
  const QScreen* screen = QGuiApplication::screenAt(middle);
  return (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
}

void FitInto(Form& form, const QRect& area, int left, int top) {
  if (form.Width() > area.width()) form.SetWidth(area.width());
  if (form.Height() > area.height()) form.SetHeight(area.height());
  // The size has to be cut before this: std::clamp needs an upper bound that is not below the
  // lower one.
  left = std::clamp(left, area.left(), area.right() + 1 - form.Width());
  top = std::clamp(top, area.top(), area.bottom() + 1 - form.Height());
  if (left != form.Left()) form.SetLeft(left);
  if (top != form.Top()) form.SetTop(top);
}

}  // namespace

void Screen::KeepOnScreen(Form& form) { FitInto(form, AvailableFor(form), form.Left(), form.Top()); }

void Screen::PlaceBeside(Form& form, const Form& anchor) {
  const QRect area = AvailableFor(anchor);
  const QRect beside(anchor.Left(), anchor.Top(), anchor.Width(), anchor.Height());
  // Fitted before the tests below, so that they measure the form at the size it will have there.
  FitInto(form, area, form.Left(), form.Top());
  if (beside.right() + 1 + form.Width() <= area.right() + 1)
    FitInto(form, area, beside.right() + 1, beside.top());
  else if (beside.bottom() + 1 + form.Height() <= area.bottom() + 1)
    FitInto(form, area, beside.left(), beside.bottom() + 1);
  else
    FitInto(form, area, beside.left(), beside.top());
}

}  // namespace ui
