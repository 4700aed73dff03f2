#include "engine/window/MenuState.h"

#include <algorithm>
#include <memory>

#include "shell/Bytetune_01.h"

namespace {

// Tag of the first checked entry of a group, from index 0 up; -1 when none is checked.
std::int32_t FirstCheckedTag(ui::MenuItem* const* items, int count) {
  for (int i = 0; i < count; ++i)
    if (items[i]->Checked()) return items[i]->Tag();
  return -1;
}

}  // namespace

engine::MenuChoices TfmBytetune_01::CurrentMenuChoices() const {
  engine::MenuChoices m;
  m.Method = mnMethod_Zentai->Checked() ? engine::ReadMethod::Spread : engine::ReadMethod::Head;
  m.ScaleIndex = FirstCheckedTag(GV.ScaleItems, kScaleCount);
  m.RhythmIndex = FirstCheckedTag(GV.RhythmItems, kRhythmCount);
  m.ToneIndex = FirstCheckedTag(GV.ToneItems, kToneCount);
  std::copy(std::begin(GV.ToneProgram), std::end(GV.ToneProgram), m.ToneProgram.begin());
  m.EnabledScaleCount = EnabledScaleCount;
  return m;
}

namespace engine::window {

engine::RhythmTables& RhythmTables() {
  // Zero-filled, as the window's fields are before the first conversion.
  static const auto tables = std::make_unique<engine::RhythmTables>();
  return *tables;
}

}  // namespace engine::window
