// The four items of the main window's Help menu: each builds its text afresh and shows it in
// the browse window, with its own menu item so that the window's list shows its entry.
#include "help/HelpTexts.h"
#include "help/browse.h"
#include "shell/Bytetune_01.h"

namespace {

void ShowInBrowseWindow(ui::Component* sender, const text::String& text) {
  Fm_Browse->ShowHelpText(dynamic_cast<const ui::MenuItem*>(sender), text::String(), text);
}

}  // namespace

void TfmBytetune_01::mnHelp_BytetuneClick(ui::Component* Sender) { ShowInBrowseWindow(Sender, help::AboutText()); }

void TfmBytetune_01::mnHelp_UsageClick(ui::Component* Sender) { ShowInBrowseWindow(Sender, help::UsageText()); }

void TfmBytetune_01::mnHelp_UninstallClick(ui::Component* Sender) {
  ShowInBrowseWindow(Sender, help::UninstallText());
}

void TfmBytetune_01::mnHelp_HistoryClick(ui::Component* Sender) { ShowInBrowseWindow(Sender, help::HistoryText()); }
