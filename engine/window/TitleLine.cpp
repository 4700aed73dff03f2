// The title line, which names the current file and whether it plays, and the choice line,
// which names what the playing melody was made with.
#include "engine/core/Captions.h"
#include "shell/Bytetune_01.h"

namespace {

// Appends a blank and the label of the menu's Default entry, if it has one.
void AppendDefaultLabel(const TfmBytetune_01& form, ui::MenuItem* const* items, int count,
                        text::String& line) {
  for (int i = 0; i < count; ++i)
    if (items[i]->Default()) line += " " + form.MenuLabel(items[i]->Caption());
}

}  // namespace

void TfmBytetune_01::ShowTitle(const text::String& path, bool playing) {
  text::String title = playing ? " [Play] " : " ";
  if (!path.empty()) {
    // Name and folder part at the last "/", which is never a byte of a double-byte character.
    const std::size_t sep = text::FindLastSeparator(path, "/");
    const std::size_t nameStart = sep == text::String::npos ? 0 : sep + 1;
    title += engine::OnOneLine(path.substr(nameStart)) + " --- " + engine::OnOneLine(path.substr(0, nameStart));
  }
  edtTitle->SetText(title);
  edtTitle->SetFontColor(playing ? ui::colors::Lime : ui::colors::White);

  text::String choices;
  if (playing) {
    for (ui::MenuItem* item : GV.MethodItems)
      if (item->Checked()) choices += MenuLabel(item->Caption());
    AppendDefaultLabel(*this, GV.ScaleItems, kScaleCount, choices);
    AppendDefaultLabel(*this, GV.RhythmItems, kRhythmCount, choices);
    AppendDefaultLabel(*this, GV.ToneItems, kToneCount, choices);
  }
  Lab_Atr->SetCaption(choices);
  pnlBase->Repaint();
}

text::String TfmBytetune_01::MenuLabel(const text::String& caption) const { return engine::MenuLabel(caption); }
