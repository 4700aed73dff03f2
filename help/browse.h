#pragma once
// The browse window: a header row with the width button and the list of help topics, and a
// large plain-text area below it. The Help menu of the main window shows its texts here.
// Created hidden at start-up, shown by ShowHelpText, only hidden when the user closes it.
#include <array>

#include "common/FormLayout.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ShortcutKey.h"
#include "platform/ui/TextView.h"

class TFm_Browse : public ui::Form {
 public:
  // Builds the designed window; FormCreate runs afterwards, from ui::Application::CreateForm.
  TFm_Browse();
  ~TFm_Browse() override;

  // Controls, in their order of creation.
  ui::Panel* pnlHed;
  ui::Button* Btn_Wide;
  ui::ComboBox* cmbBrowseList;
  ui::Panel* pnlRichEdit;
  ui::TextView* RichEdit1;
  ui::MainMenu* MainMenu1;
  ui::MenuItem* File1;
  ui::MenuItem* Exit1;
  // Added after the designed components: Escape and Ctrl+W close the window, as 終了 does.
  ui::ShortcutKey* keyClose;

  // The menu items that the list's entries stand for: entry i is HelpItems[i]. They belong to
  // the main window's menu.
  static constexpr int kHelpItemCapacity = 101;
  std::array<ui::MenuItem*, kHelpItemCapacity> HelpItems{};
  // The outer width right after FormCreate sized the window: the third width of Btn_Wide.
  int InitialWidth = 0;
  // The designed layout, recorded at creation; the zoom scales the window from it.
  BrowseFormLayout FormLayout{};

  void FormCreate(ui::Component* Sender);
  void FormClose(ui::Component* Sender, ui::CloseAction& Action);
  // Runs after every resize and after the zoom has scaled the window; nothing to do.
  void FormResize(ui::Component* Sender);
  // Scales the window by `factor` from its designed layout, then sizes it to the screen again.
  void Zoom(long double factor);
  void Exit1Click(ui::Component* Sender);
  void Btn_WideClick(ui::Component* Sender);
  void cmbBrowseListClick(ui::Component* Sender);

  // Appends a list entry for `sub`, an item of `top` in `menu`: its caption without the
  // accelerator mark, after a blank. Adds nothing when `top` is not in `menu`, `sub` not under
  // `top`, or the list is full.
  void AddHelpEntry(const ui::MainMenu* menu, const ui::MenuItem* top, ui::MenuItem* sub);
  // Selects the list entry of `item` and shows the list; hides the list when `item` is null
  // or has no entry.
  void SelectHelpEntry(const ui::MenuItem* item);
  // Shows `text` from its first line under the caption "バイトチューン  " + `suffix`, with the
  // list on the entry of `item`, and brings the window up where it was last.
  void ShowHelpText(const ui::MenuItem* item, const text::String& suffix, const text::String& text);

 private:
  void CreateControls();
  void CreateMenus();
  void ConnectEvents();
  void CreateKeys();
};

extern TFm_Browse* Fm_Browse;

namespace help {

// The list entry of a menu caption: one blank, then the caption up to the character before its
// "&" mark (the bracket of "(&U)"), trimmed; a caption without "&" is used whole.
text::String HelpEntryCaption(const text::String& caption);

}  // namespace help
