#pragma once
// A memo used as a one-line title line: text on a coloured background, no tab stop by choice
// of the form.
#include "platform/ui/Control.h"

namespace ui {

class Memo : public Control {
 public:
  Memo(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  text::String Text() const;
  void SetText(const text::String& text);
  // A read-only field takes no typing, and a screen reader announces it as read-only text.
  void SetReadOnly(bool readOnly);
  void Clear() { SetText({}); }
};

}  // namespace ui
