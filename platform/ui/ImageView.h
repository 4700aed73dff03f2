#pragma once
// Shows a picture. AutoSize makes the control take the picture's own size; Stretch draws the
// picture over the control's whole area; otherwise Center draws it centred (else at the top
// left). Stretch takes precedence over Center.
#include "platform/picture/Picture.h"
#include "platform/ui/Control.h"

namespace ui {

class ImageView : public Control {
 public:
  ImageView(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsOnly; }

  const picture::Picture& Picture() const { return picture_; }
  void SetPicture(const picture::Picture& picture);
  void ClearPicture();

  bool AutoSize() const { return autoSize_; }
  bool Stretch() const { return stretch_; }
  bool Center() const { return center_; }
  void SetAutoSize(bool autoSize);
  void SetStretch(bool stretch);
  void SetCenter(bool center);

 private:
  void FitToPicture();
  picture::Picture picture_;
  bool autoSize_ = false;
  bool stretch_ = false;
  bool center_ = false;
};

}  // namespace ui
