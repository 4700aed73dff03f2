#pragma once
// A plain-text view: both scroll bars, no word wrap, read-only or editable. Drops of files are
// left to the form. Texts may be large.
#include <string>
#include <string_view>

#include "platform/ui/Control.h"

namespace ui {

class TextView : public Control {
 public:
  TextView(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);

  // The whole text, CP932.
  void SetText(const text::String& text);
  // The whole text, UTF-8.
  void SetTextUtf8(std::string_view utf8);
  // The contents of a file: shown as UTF-8 when the bytes are valid UTF-8, else as CP932;
  // bytes that are neither show as U+FFFD.
  void SetFileText(std::string_view bytes);
  void Clear();
  // The text as shown, UTF-8.
  std::string TextUtf8() const;
  // The text as shown, CP932; characters without a CP932 form become "?".
  text::String Text() const;
};

}  // namespace ui
