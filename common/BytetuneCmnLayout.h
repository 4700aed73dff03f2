#pragma once
// Form layout functions of the shared unit: recording a window's designed layout once and
// scaling the window from it by a zoom factor, and sizing and centring a window on the screen.
#include <cstddef>
#include <span>

#include "common/FormLayout.h"
#include "platform/ui/Component.h"
#include "platform/ui/Form.h"

namespace BytetuneCmn {

// A computed size in whole pixels or points: the extended-precision value truncated toward zero.
inline int Trunc(long double value) { return static_cast<int>(value); }

// Records the form's Top, Left, Width, Height and font size into `window`, and each owned
// component's bounds (with the form's font size) into the entry of its index. Components past
// the capacity of `components` are not recorded; a form without components records nothing.
void RecordLayout(const ui::Form& form, LayoutEntry& window, std::span<LayoutEntry> components);

template <std::size_t Capacity>
void RecordLayout(const ui::Form& form, FormLayoutOf<Capacity>& layout) {
  RecordLayout(form, layout.Window, std::span<LayoutEntry>(layout.Components));
}

// Scales the form and its components by `factor` from the recorded layout, each product
// truncated toward zero, then calls `afterScale` with the form. A minimised or maximised form
// is left alone entirely; a showing form is hidden while it is scaled and shown again.
void ScaleLayout(ui::Form& form, const LayoutEntry& window,
                 std::span<const LayoutEntry> components, long double factor,
                 const ui::NotifyEvent& afterScale);

template <std::size_t Capacity>
void ScaleLayout(ui::Form& form, const FormLayoutOf<Capacity>& layout, long double factor,
                 const ui::NotifyEvent& afterScale) {
  ScaleLayout(form, layout.Window, std::span<const LayoutEntry>(layout.Components), factor,
              afterScale);
}

// Sizes the form to `fraction` of the screen's width and height, then centres it.
void SizeFormToScreen(ui::Form& form, long double fraction);

// Places the form in the middle of the screen; a form larger than the screen gets a negative
// Top or Left, truncated toward zero.
void CenterForm(ui::Form& form);

}  // namespace BytetuneCmn
