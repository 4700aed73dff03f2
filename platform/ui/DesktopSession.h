#pragma once
// Whether the windows can be shown at all, asked before the toolkit starts: the toolkit ends
// the process when it finds no display.

namespace ui {

// True when the program can open its windows: an X display answers, or a Wayland compositor
// does (the toolkit then takes Wayland, also where an X display answers as well), or the
// toolkit was told to use another platform (QT_QPA_PLATFORM, as the tests' offscreen
// platform). A QT_QPA_PLATFORM of xcb or wayland counts that session alone. Opens one
// connection to each display asked; the X one stays open while the program runs.
bool DesktopSessionAvailable();

}  // namespace ui
