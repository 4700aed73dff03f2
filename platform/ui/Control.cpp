/*
 * Keeps a control's bounds, visibility, alignment, font and colour in its own fields and pushes
 * changes on to its Qt widget. A change of size lays out the control's aligned children; if the
 * control is aligned itself, its parent then lays out its own children again, and last the parent
 * control is told. Fonts run down the tree and stop at a control that was given its own. A control
 * without a parent control hangs directly on the form, in the form's list and client host.
 */
#include "platform/ui/Control.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "platform/ui/Align.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtSupport.h"

namespace ui {

Control::Control(Form& owner, std::string_view name, Control* parent, QWidget* widget)
    : Component(&owner, name), parent_(parent), widget_(widget) {
  widget_->setParent(parent ? parent->ChildHost() : owner.ClientHost());
  font_ = parent ? parent->Font() : owner.Font();
  (parent ? parent->children_ : owner.controls_).push_back(this);
  widget_->setGeometry(0, 0, 0, 0);
  // FontChanged is virtual, but a derived class is not built yet at this point, so its override
  // does not run here; such a class must do its first fitting in its own constructor.
  ApplyFont();
  Control::ApplyColor();
  // Qt hides a widget when its parent changes, so it has to be shown again.
  widget_->show();
}

Control::~Control() {
  // The control leaves its parent's list first, so that no later layout or font pass meets a dead
  // pointer. The parent, or the form, must still be alive here.
  auto& siblings = parent_ ? parent_->children_ : Owner()->controls_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  delete widget_;
}

Rect Control::ClientRect() const { return {0, 0, bounds_.Width, bounds_.Height}; }

void Control::SetLeft(int left) { SetBounds(left, bounds_.Top, bounds_.Width, bounds_.Height); }
void Control::SetTop(int top) { SetBounds(bounds_.Left, top, bounds_.Width, bounds_.Height); }
void Control::SetWidth(int width) { SetBounds(bounds_.Left, bounds_.Top, width, bounds_.Height); }
void Control::SetHeight(int height) { SetBounds(bounds_.Left, bounds_.Top, bounds_.Width, height); }

void Control::SetBounds(int left, int top, int width, int height) {
  // A negative size is stored as 0: a width of -3 gives an empty control, not an invalid
  // rectangle.
  const Rect r{left, top, std::max(0, width), std::max(0, height)};
  if (r == bounds_) return;
  SetBoundsNoRealign(r);
  if (align_ != Alignment::None) RealignParent();
  TellParent();
}

void Control::PlaceAligned(const Rect& r) {
  // Does not ask the parent to realign, unlike SetBounds: the parent is in the middle of its
  // layout pass and would start it over.
  if (r != bounds_) SetBoundsNoRealign(r);
}

void Control::SetBoundsNoRealign(const Rect& r) {
  // Children are placed relative to this control's corner, so a mere move leaves their layout as
  // it is.
  const bool sized = r.Width != bounds_.Width || r.Height != bounds_.Height;
  bounds_ = r;
  ApplyGeometry();
  if (sized) {
    Realign();
    Resized();
  }
}

void Control::ApplyGeometry() { widget_->setGeometry(bounds_.Left, bounds_.Top, bounds_.Width, bounds_.Height); }

void Control::Realign() { detail::AlignChildren(children_, ClientRect()); }

void Control::RealignParent() {
  if (parent_)
    parent_->Realign();
  else
    Owner()->Realign();
}

void Control::TellParent() {
  if (parent_) parent_->ChildChanged();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  widget_->setVisible(visible);
  if (align_ != Alignment::None) RealignParent();
  TellParent();
}

bool Control::Showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->Showing() : Owner()->Showing();
}

void Control::SetAlign(ui::Alignment align) {
  if (align == align_) return;
  align_ = align;
  // Runs for a change to None as well, so that the siblings can fill the room given up.
  RealignParent();
  TellParent();
}

void Control::SetColor(RgbColor color) {
  color_ = color;
  ApplyColor();
}

void Control::ApplyColor() {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, detail::ToQColor(color_));
  pal.setColor(QPalette::Base, detail::ToQColor(color_));
  widget_->setPalette(pal);
}

void Control::SetFont(const FontSpec& font) {
  // SetFontSize and SetFontColor come through here too, so changing only the colour also cuts the
  // control off from its parent's later fonts.
  parentFont_ = false;
  font_ = font;
  ApplyFont();
  for (Control* c : children_) c->InheritFont(font_);
}

void Control::InheritFont(const FontSpec& font) {
  // Stops the whole branch: the children below follow this control's own font.
  if (!parentFont_) return;
  font_ = font;
  ApplyFont();
  for (Control* c : children_) c->InheritFont(font_);
}

void Control::SetFontSize(int points) {
  FontSpec f = font_;
  f.SetSize(points);
  SetFont(f);
}

void Control::SetFontColor(RgbColor color) {
  FontSpec f = font_;
  f.FontColor = color;
  SetFont(f);
}

void Control::ApplyFont() {
  widget_->setFont(detail::ToQFont(font_));
  QPalette pal = widget_->palette();
  const QColor c = detail::ToQColor(font_.FontColor);
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::Text, c);
  pal.setColor(QPalette::ButtonText, c);
  widget_->setPalette(pal);
  FontChanged();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}

void Control::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  // ClickFocus keeps the control reachable by mouse while Tab skips it. A widget that takes no
  // focus at all is left so.
  if (widget_->focusPolicy() != Qt::NoFocus) widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetAccessibleName(const text::String& name) {
  widget_->setAccessibleName(detail::ToQString(name));
  // A control that hands its focus to an inner widget is read there.
  if (QWidget* inner = widget_->focusProxy()) inner->setAccessibleName(detail::ToQString(name));
}

void Control::SetAccessibleDescription(const text::String& description) {
  widget_->setAccessibleDescription(detail::ToQString(description));
  if (QWidget* inner = widget_->focusProxy()) inner->setAccessibleDescription(detail::ToQString(description));
}

void Control::Repaint() { widget_->repaint(); }

void Control::SetFocus() { widget_->setFocus(); }

}  // namespace ui
