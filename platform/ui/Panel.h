#pragma once
// A panel: a container with a caption and up to two 1-pixel bevels, each taking one pixel of
// the client area on every side.
#include "platform/ui/Control.h"

namespace ui {

enum class Bevel { None, Lowered, Raised };

class Panel : public Control {
 public:
  // Outer bevel raised, inner none, as a new panel has.
  Panel(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }
  Rect ClientRect() const override;

  const text::String& Caption() const { return caption_; }
  void SetCaption(const text::String& caption);
  Bevel BevelOuter() const { return outer_; }
  Bevel BevelInner() const { return inner_; }
  void SetBevelOuter(Bevel bevel);
  void SetBevelInner(Bevel bevel);

 private:
  int BevelPixels() const;
  text::String caption_;
  Bevel outer_ = Bevel::Raised;
  Bevel inner_ = Bevel::None;
};

}  // namespace ui
