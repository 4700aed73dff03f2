#pragma once
// A horizontal slider over whole numbers from 0 to a maximum.
#include "platform/ui/Control.h"

namespace ui {

class TrackBar : public Control {
 public:
  TrackBar(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsOnly; }

  int Max() const;
  void SetMax(int max);
  int Position() const;
  // Moves the slider without running OnChange: the program shows a value it already has.
  void SetPosition(int position);
  // Moves the slider as the user does: runs OnChange under the guard when the value changes.
  void Slide(int position);

  // Runs under the application's guard when the user moves the slider.
  NotifyEvent OnChange;
};

}  // namespace ui
