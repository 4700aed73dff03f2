#pragma once
// A one-line edit field.
#include "platform/ui/Control.h"

namespace ui {

class Edit : public Control {
 public:
  Edit(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  text::String Text() const;
  void SetText(const text::String& text);
  // A read-only field takes no typing, and a screen reader announces it as read-only text.
  void SetReadOnly(bool readOnly);
};

}  // namespace ui
