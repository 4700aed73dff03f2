// The four option menus: which part of the file is read, and which scale, rhythm and tone
// colour the next conversion uses.
#include "shell/Bytetune_01.h"
#include "shell/OptionMenuFields.h"

// Has to run before FormCreate hands the stored entries to the click handlers: those look entries
// up in these arrays, and ClickGroup identifies an entry by the tag numbered here.
void TfmBytetune_01::FillMenuArrays() {
  auto fill = [this](const auto& fields, ui::MenuItem** items) {
    for (std::size_t i = 0; i < fields.size(); ++i) items[i] = this->*fields[i];
  };
  fill(shell::MethodFields, GV.MethodItems);
  fill(shell::ScaleFields, GV.ScaleItems);
  // Entries from ShownScaleCount on are hidden but keep their slot and tag, so the array position
  // still equals the scale index.
  for (int i = engine::ShownScaleCount; i < kScaleCount; ++i) GV.ScaleItems[i]->SetVisible(false);
  fill(shell::RhythmFields, GV.RhythmItems);
  fill(shell::ToneFields, GV.ToneItems);
  std::copy(engine::ToneMenuPrograms.begin(), engine::ToneMenuPrograms.end(), GV.ToneProgram);

  auto number = [](ui::MenuItem* const* items, int count) {
    for (int i = 0; i < count; ++i) items[i]->SetTag(i);
  };
  number(GV.MethodItems, kMethodCount);
  number(GV.ScaleItems, kScaleCount);
  number(GV.RhythmItems, kRhythmCount);
  number(GV.ToneItems, kToneCount);
}

// Moves the group's check mark to the clicked entry and stores its index; nothing else.
void TfmBytetune_01::ClickGroup(ui::MenuItem* const* items, int count, std::int32_t& index, ui::Component* Sender) {
  // The tag is the entry's position in its group. A sender whose tag lies outside 0 to count - 1
  // changes neither the check marks nor the stored index.
  const int tag = Sender->Tag();
  if (tag < 0 || tag >= count) return;
  for (int i = 0; i < count; ++i) items[i]->SetChecked(false);
  items[tag]->SetChecked(true);
  index = tag;
}

// FormCreate calls this and its three siblings with the stored entry too, so start-up and a user's
// click set the check mark the same way.
void TfmBytetune_01::mnMethod_ClickCmn(ui::Component* Sender) {
  ClickGroup(GV.MethodItems, kMethodCount, GV.SettingsBlock.MethodIndex, Sender);
}

void TfmBytetune_01::mnOnkai_ClickCmn(ui::Component* Sender) {
  ClickGroup(GV.ScaleItems, kScaleCount, GV.SettingsBlock.ScaleIndex, Sender);
}

void TfmBytetune_01::mnRzm_ClickCmn(ui::Component* Sender) {
  ClickGroup(GV.RhythmItems, kRhythmCount, GV.SettingsBlock.RhythmIndex, Sender);
}

void TfmBytetune_01::mnTone_ClickCmn(ui::Component* Sender) {
  ClickGroup(GV.ToneItems, kToneCount, GV.SettingsBlock.ToneIndex, Sender);
}

// Entries below the shown count become enabled and the rest stay disabled, matching what
// FillMenuArrays hides.
void TfmBytetune_01::EnableScaleItems() {
  EnabledScaleCount = engine::ShownScaleCount;
  for (int i = 0; i < kScaleCount; ++i) {
    GV.ScaleItems[i]->SetEnabled(false);
    if (i < EnabledScaleCount) GV.ScaleItems[i]->SetEnabled(true);
  }
}

void TfmBytetune_01::SetDefaultEntry(ui::MenuItem* item) { item->SetDefault(true); }
