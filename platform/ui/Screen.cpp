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

}  // namespace ui
