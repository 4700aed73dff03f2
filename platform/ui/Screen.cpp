#include "platform/ui/Screen.h"

#include <QGuiApplication>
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

}  // namespace ui
