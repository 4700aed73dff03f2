/*
 * Reads the primary screen's size from Qt, so the QGuiApplication must exist first.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

int Screen::Width() { return QGuiApplication::primaryScreen()->geometry().width(); }
int Screen::Height() { return QGuiApplication::primaryScreen()->geometry().height(); }

}  // namespace ui
