#pragma once
// A drop-down list: the user picks one of the entries and cannot type.
#include "platform/ui/Control.h"

namespace ui {

class ComboBox : public Control {
 public:
  ComboBox(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  void Clear();
  // Appends an entry; returns its index.
  int Add(const text::String& item);
  int Count() const;
  // The entry at `index`; raises std::out_of_range for an index outside 0..Count()-1.
  text::String Item(int index) const;
  // The selected entry's index, -1 when none is selected.
  int ItemIndex() const;
  // Selects entry `index` (-1: none) without running OnClick.
  void SetItemIndex(int index);
  // The text of the selected entry, empty when none is selected.
  text::String Text() const;
  int DropDownCount() const;
  void SetDropDownCount(int count);

  // Runs when the user picks an entry (not when the program selects one).
  NotifyEvent OnClick;
  // Picks entry `index` as the user does: selects it and runs OnClick under the guard.
  void Pick(int index);
};

}  // namespace ui
