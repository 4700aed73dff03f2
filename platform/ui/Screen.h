#pragma once
// The primary screen, and the screens together. Sizes and places are in the window framework's
// own units (device-independent pixels), the units of every form's bounds.

namespace ui {

class Form;

class Screen {
 public:
  static int Width();
  static int Height();
  // Moves `form` onto the primary screen, as near its place as it fits, when no part of it lies
  // on any screen; leaves it where it is otherwise.
  static void BringOntoPrimary(Form& form);
  // Moves `form` up and to the left just as far as it takes for it to end inside the primary
  // screen (never past the screen's top or left edge); leaves a form that fits where it is.
  static void FitOntoPrimary(Form& form);
  // Makes `form` no wider and no taller than the available area (without panels) of the screen
  // it is on, and moves it inside that area.
  static void KeepOnScreen(Form& form);
  // Places `form` beside `anchor` on the anchor's screen: to its right where there is room for
  // it, else below it, else over it; the form is made to fit that screen's available area first.
  static void PlaceBeside(Form& form, const Form& anchor);
};

}  // namespace ui
