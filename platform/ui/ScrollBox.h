#pragma once
// A scrolling container. Its Width and Height are its outer size; scroll bars appear when a
// child extends past the client area, and the content follows the thumb while it is dragged.
// A child aligned to the client fills the visible area.
#include "platform/ui/Control.h"

namespace ui {

class ScrollBox : public Control {
 public:
  ScrollBox(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsOnly; }
  Rect ClientRect() const override;
  QWidget* ChildHost() const override;

  // Runs, under the guard, whenever the scroll box's size changes.
  NotifyEvent OnResize;

  // For the platform layer: a child changed its bounds or visibility; updates the scroll range.
  void ContentChanged();

 protected:
  void Resized() override;
  void ApplyGeometry() override;
  void ApplyColor() override;
  void ChildChanged() override;

 private:
  // The scroll bars that the children's extent needs and the client area they leave.
  struct Plan {
    bool horizontal = false, vertical = false;
    int clientWidth = 0, clientHeight = 0;
    int extentWidth = 0, extentHeight = 0;
  };
  Plan MakePlan() const;
  QWidget* content_;
};

}  // namespace ui
