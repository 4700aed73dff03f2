#pragma once
// A visible component with bounds inside its parent. Bounds are kept here, in the design's
// pixels; aligned controls are placed by their parent: top bands first, in creation order, then
// bottom, left and right bands, and a client control fills what is left of the parent's client
// area (inside its bevels).
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Font.h"
#include "platform/text/Sjis.h"

class QWidget;

namespace ui {

enum class Alignment { None, Top, Bottom, Left, Right, Client };

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};

class Control : public Component {
 public:
  ~Control() override;

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  Rect Bounds() const { return bounds_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  // The area that children are placed in, relative to this control's top left corner.
  virtual Rect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width; }
  int ClientHeight() const { return ClientRect().Height; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // True when this control and every parent up to a shown form are visible.
  bool Showing() const;

  ui::Alignment Align() const { return align_; }
  void SetAlign(ui::Alignment align);

  RgbColor Color() const { return color_; }
  void SetColor(RgbColor color);

  // The font: the parent's (or the form's) until the control is given its own.
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& font);
  int FontSize() const { return font_.Size(); }
  void SetFontSize(int points);
  void SetFontColor(RgbColor color);
  bool ParentFont() const { return parentFont_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);

  // What a screen reader says of the control: its name and a longer description.
  void SetAccessibleName(const text::String& name);
  void SetAccessibleDescription(const text::String& description);

  // Paints the control now, not at the next pass of the message loop.
  void Repaint();
  void SetFocus();

  // The parent control; nullptr when the parent is the form's client area.
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }

  // For the platform layer: the widget that shows this control.
  QWidget* Native() const { return widget_; }
  // For the platform layer: the widget that children of this control are placed in.
  virtual QWidget* ChildHost() const { return widget_; }
  // Places the aligned children again (after a change of size, bevel or alignment).
  void Realign();
  // For the platform layer: the parent places this aligned control at `r`.
  void PlaceAligned(const Rect& r);

 protected:
  // `widget` becomes this control's (owned) widget; it is placed into the parent's host.
  Control(Form& owner, std::string_view name, Control* parent, QWidget* widget);
  // Called after the size changed (to let containers resize their insides).
  virtual void Resized() {}
  // Called when the font changed (to let a label size itself to its text).
  virtual void FontChanged() {}
  // Called when a child changed its bounds or visibility.
  virtual void ChildChanged() {}
  // Applies the colour to the widget (the background roles of its palette by default).
  virtual void ApplyColor();
  // Applies the stored bounds to the widget.
  virtual void ApplyGeometry();
  void SetBoundsNoRealign(const Rect& r);

 private:
  friend class Form;
  void InheritFont(const FontSpec& font);
  void ApplyFont();
  void RealignParent();
  void TellParent();

  Control* parent_;
  QWidget* widget_;
  std::vector<Control*> children_;
  Rect bounds_;
  bool visible_ = true;
  ui::Alignment align_ = ui::Alignment::None;
  RgbColor color_ = colors::BtnFace;
  FontSpec font_;
  bool parentFont_ = true;
  bool enabled_ = true;
  bool tabStop_ = true;
};

}  // namespace ui
