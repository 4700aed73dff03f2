#pragma once
// A push button with a caption.
#include "platform/ui/Control.h"

namespace ui {

class Button : public Control {
 public:
  Button(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  const text::String& Caption() const { return caption_; }
  void SetCaption(const text::String& caption);

  // Runs OnClick under the application's guard, as a click of the user does.
  void Click();
  NotifyEvent OnClick;

 protected:
  void FontChanged() override;

 private:
  text::String caption_;
};

}  // namespace ui
