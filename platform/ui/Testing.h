#pragma once
// Hooks for tests: answer modal boxes and dialogs without blocking, and deliver what a user
// does (drops) through the same paths as the toolkit's events.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Hooks.h"
#include "platform/ui/Menu.h"

namespace ui::testing {

// A message box as it would have been shown.
using detail::MessageBoxCall;
// From now on message boxes are not shown: `handler` gets each call and returns the answer
// (IDOK, IDCANCEL). An empty handler shows real boxes again.
void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler);

// An open-file dialog as it would have been shown, and its answer.
using detail::OpenDialogAnswer;
using detail::OpenDialogCall;
// From now on Execute (of open and save dialogs) asks `handler`: nullopt is a cancel. An empty
// handler shows real dialogs.
void SetOpenDialogHandler(std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)> handler);

// Drags the files (UTF-8 paths) onto the form as a file manager does: drag-enter, drag-move
// and drop. Returns true when the form accepted the drop.
bool DropFiles(Form& form, const std::vector<std::string>& utf8Paths);
// The same, dropped onto a control of the form (the drop goes on to the first widget up the
// chain that takes drops).
bool DropFiles(Control& onto, const std::vector<std::string>& utf8Paths);

// The family that the toolkit really uses for a control's font.
std::string ResolvedFontFamily(const Control& control);

// Types `utf8` as the keyboard does, into the widget that has the keyboard focus. Returns false
// when no widget of the program has the focus.
bool TypeText(const std::string& utf8);

// Presses and releases the keys (such as "Ctrl+O", "Escape", "Media Play", "Right") as the
// keyboard does: through the window system's path, shortcuts and accelerators included, into the
// open menu when one is open, else into the form's window.
void PressKey(Form& form, const std::string& keys);
// The control of the form that has the keyboard focus; nullptr when none has.
Control* FocusedControl(const Form& form);
// Moves the mouse pointer, through the window system's path, onto the middle of `entry`, a
// top-level entry of the form's menu bar.
void PointAt(Form& form, const MenuItem& entry);
// The top-level menu entry whose menu is open; nullptr when none is.
MenuItem* OpenMenu(const Form& form);

// The captions (UTF-8) of the menu bar's top-level entries, line by line, as the lines show
// them: an entry that a line could not show is left out.
std::vector<std::vector<std::string>> MenuBarLines(const Form& form);
// The height of the form's menu bar, all lines together.
int MenuBarHeight(const Form& form);
// The text an entry's menu draws for it (UTF-8): its caption and, after a tab, the keys shown in
// the column of the keys; the caption alone when none are shown.
std::string MenuEntryText(const MenuItem& entry);
// The colour a control draws its caption in, in the state it is in (enabled or not).
RgbColor CaptionColor(const Control& control);

// The vertical scroll position of a scrolling control (for a text view, the first line in
// sight), and scrolling it there.
int VerticalScrollPosition(const Control& control);
void SetVerticalScrollPosition(Control& control, int position);
// The horizontal one, in steps of its scroll bar, and its largest value.
int HorizontalScrollPosition(const Control& control);
int HorizontalScrollMaximum(const Control& control);

// The rows of a read-only text view in sight, as a screen reader reads them (UTF-8, a line
// feed between rows).
std::string TextInSight(Control& control);

// Keys that move through a text, pressed on a scrolling control as the keyboard does.
enum class MoveKey { EndOfText, EndOfLine };
void PressMoveKey(Control& control, MoveKey key);

// Handles the application's events for `ms` milliseconds (a window manager frames and shows a
// window some time after the program asked).
void Wait(int ms);

// Handles the application's events until the screen shows `form` as it is now: its window
// mapped and exposed, framed where a window manager frames windows, every control painted, and
// the display server caught up with the painting. False when that has not come within a minute.
bool WaitUntilShown(const Form& form);

// Asks for `form` to be the active window and handles events until the window manager has made
// it so, as a user's click does before typing. False when that has not come within a minute.
bool WaitUntilActive(const Form& form);

// Where a point of a control (client coordinates) lies on the screen.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};
ScreenPoint ToScreen(const Control& control, int x, int y);

// A click of the left mouse button at a point of a control (client coordinates), and a drag
// with it held from one point to another through `steps` moves.
void Click(Control& control, int x, int y);
void Drag(Control& control, int fromX, int toX, int y, int steps = 4);
// A turn of the mouse wheel by `notches` (positive: away from the user) at a point of a
// control, with Ctrl held when `ctrl`.
void Wheel(Control& control, int x, int y, int notches, bool ctrl);
// The tooltip the control shows for a point (UTF-8), empty when none: for controls that keep
// the tooltip they show as their own.
std::string ToolTipAt(Control& control, int x, int y);

}  // namespace ui::testing
