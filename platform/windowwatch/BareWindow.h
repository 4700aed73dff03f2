#pragma once
// The peer that the start-up benchmark measures the program against: a bare Qt main window with
// a menu bar of a few menus and nothing else.

namespace windowwatch {

// Shows the bare window and runs its message loop until the process is ended; returns the
// loop's exit code.
int RunBareWindow(int argc, char** argv);

}  // namespace windowwatch
