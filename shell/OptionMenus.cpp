// The four option menus: which part of the file is read, and which scale, rhythm and tone
// colour the next conversion uses.
#include "shell/Bytetune_01.h"

// Needs the entries from CreateMenus, and must run before a click handler or EnableScaleItems uses
// the arrays. Array position, tag and stored index are the same number throughout.
void TfmBytetune_01::FillMenuArrays() {
  ui::MenuItem* const method[] = {mnMethod_First, mnMethod_Zentai};
  ui::MenuItem* const scale[] = {mnOnkai_File, mnOnkai_Okinawa, mnOnkai_MinyoIn, mnOnkai_MinyoYo, mnOnkai_Arabia,
                                 mnOnkai_Gips, mnOnkai_Zen, mnOnkai_Han, mnOnkai_Maj};
  ui::MenuItem* const rhythm[] = {mnRzm_File, mnRzm_Impro, mnRzm_Skip, mnRzm_TanTataTanTan, mnRzm_Bolero, mnRzm_Kokiriko};
  ui::MenuItem* const tone[] = {mnTone_File, mnTone_Harp, mnTone_Koto, mnTone_HarpKoto, mnTone_KotoHarp};
  std::copy(std::begin(method), std::end(method), GV.MethodItems);
  std::copy(std::begin(scale), std::end(scale), GV.ScaleItems);
  // The 5 matches EnabledScaleCount in EnableScaleItems; change both together.
  for (int i = 5; i < kScaleCount; ++i) GV.ScaleItems[i]->SetVisible(false);
  std::copy(std::begin(rhythm), std::end(rhythm), GV.RhythmItems);
  std::copy(std::begin(tone), std::end(tone), GV.ToneItems);
  // Counted from 0, General MIDI program 46 is the orchestral harp and 107 the koto. A mixed entry
  // has the program of the instrument its caption names first.
  const std::int32_t programs[kToneCount] = {46, 46, 107, 46, 107};
  std::copy(std::begin(programs), std::end(programs), GV.ToneProgram);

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
  // An out-of-range tag is rejected before any mark is cleared, so the menu and the stored index
  // stay as they were.
  const int tag = Sender->Tag();
  if (tag < 0 || tag >= count) return;
  // Clearing the whole group first leaves exactly one mark. Clicking mnRzm_Skip, tag 2, marks that
  // entry and sets RhythmIndex to 2.
  for (int i = 0; i < count; ++i) items[i]->SetChecked(false);
  items[tag]->SetChecked(true);
  index = tag;
}

void TfmBytetune_01::mnMethod_ClickCmn(ui::Component* Sender) {
  // The index is passed by reference, so the choice lands directly in the block that SaveSettings
  // writes.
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

// Leaves entries 0 to 4 enabled and 5 to 8 disabled, whatever their state before.
void TfmBytetune_01::EnableScaleItems() {
  EnabledScaleCount = 5;
  for (int i = 0; i < kScaleCount; ++i) {
    GV.ScaleItems[i]->SetEnabled(false);
    if (i < EnabledScaleCount) GV.ScaleItems[i]->SetEnabled(true);
  }
}

// No sibling is touched here; moving the mark relies on SetDefault.
void TfmBytetune_01::SetDefaultEntry(ui::MenuItem* item) { item->SetDefault(true); }
