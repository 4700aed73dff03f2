#include "common/BytetuneCmnLayout.h"

#include <algorithm>

#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"

namespace BytetuneCmn {

namespace {

// How many components have an entry: those of the form, but never more than the layout holds.
std::size_t RecordedCount(const ui::Form& form, std::size_t capacity) {
  return std::min(static_cast<std::size_t>(form.ComponentCount()), capacity);
}

}  // namespace

void RecordLayout(const ui::Form& form, LayoutEntry& window, std::span<LayoutEntry> components) {
  const std::size_t count = RecordedCount(form, components.size());
  if (count == 0) return;
  window = {form.Top(), form.Left(), form.Width(), form.Height(), form.FontSize()};
  for (std::size_t i = 0; i < count; ++i) {
    // Every entry takes the form's font size: the zoom gives all font-bearing controls the
    // window's size, whatever they were designed with. Components without bounds (menus,
    // dialogs, the player) keep zero bounds, which are never applied.
    LayoutEntry& entry = components[i];
    entry = {0, 0, 0, 0, form.FontSize()};
    if (const auto* control = dynamic_cast<const ui::Control*>(form.Component(static_cast<int>(i))))
      entry = {control->Top(), control->Left(), control->Width(), control->Height(), form.FontSize()};
  }
}

void ScaleLayout(ui::Form& form, const LayoutEntry& window, std::span<const LayoutEntry> components,
                 long double factor, const ui::NotifyEvent& afterScale) {
  if (form.WindowState() != ui::WindowState::Normal) return;
  const bool wasShowing = form.Showing();
  form.Hide();

  const std::size_t count = RecordedCount(form, components.size());
  for (std::size_t i = 0; i < count; ++i) {
    ui::Component* component = form.Component(static_cast<int>(i));
    const ui::ScaleKind kind = component->ScaleKind();
    auto* control = dynamic_cast<ui::Control*>(component);
    if (kind == ui::ScaleKind::None || !control) continue;
    const LayoutEntry& e = components[i];
    control->SetTop(Trunc(factor * e.Top));
    control->SetLeft(Trunc(factor * e.Left));
    control->SetWidth(Trunc(factor * e.Width));
    control->SetHeight(Trunc(factor * e.Height));
    if (kind == ui::ScaleKind::BoundsAndFont) control->SetFontSize(Trunc(factor * e.FontSize));
  }

  form.SetWidth(Trunc(factor * window.Width));
  form.SetHeight(Trunc(factor * window.Height));
  form.SetFontSize(Trunc(factor * window.FontSize));
  if (afterScale) afterScale(&form);
  if (wasShowing) form.Show();
}

void SizeFormToScreen(ui::Form& form, long double fraction) {
  form.SetWidth(Trunc(fraction * ui::Screen::Width()));
  form.SetHeight(Trunc(fraction * ui::Screen::Height()));
  CenterForm(form);
}

void CenterForm(ui::Form& form) {
  form.SetTop(Trunc(static_cast<long double>(ui::Screen::Height() - form.Height()) / 2));
  form.SetLeft(Trunc(static_cast<long double>(ui::Screen::Width() - form.Width()) / 2));
}

}  // namespace BytetuneCmn
