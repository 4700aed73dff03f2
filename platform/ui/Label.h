#pragma once
// A line of static text. With AutoSize (the default) the label takes the size of its text.
#include "platform/ui/Control.h"

namespace ui {

class Label : public Control {
 public:
  Label(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  const text::String& Caption() const { return caption_; }
  void SetCaption(const text::String& caption);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

 protected:
  void FontChanged() override;

 private:
  void FitToText();
  text::String caption_;
  bool autoSize_ = true;
};

}  // namespace ui
