#pragma once
// The menu bar of a form and its entries. A caption's "&" marks the keyboard accelerator of
// the letter after it. The Default entry of a menu is drawn bold. The bar wraps its entries
// onto further lines when the form is narrower than they are.
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/text/Sjis.h"

class QAction;
class QMenu;

namespace ui {

namespace detail { class MenuBarLines; }

class MenuItem;

class MainMenu : public Component {
 public:
  MainMenu(Form& owner, std::string_view name);
  ~MainMenu() override;

  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const { return items_.at(index); }
  // Position of `item` among the top-level entries; -1 when it is not one of them.
  int IndexOf(const MenuItem* item) const;

  // For the platform layer: the bar, in as many lines as the form's width needs.
  detail::MenuBarLines* Native() const { return bar_; }

 private:
  friend class MenuItem;
  detail::MenuBarLines* bar_;
  std::vector<MenuItem*> items_;
};

class MenuItem : public Component {
 public:
  // A top-level entry of the menu bar.
  MenuItem(Form& owner, std::string_view name, MainMenu& menu);
  // A sub-entry of `parent`; `parent` becomes a menu of its own.
  MenuItem(Form& owner, std::string_view name, MenuItem& parent);
  // A sub-entry of `parent` placed in front of its sub-entry `before`.
  MenuItem(Form& owner, std::string_view name, MenuItem& parent, MenuItem& before);
  ~MenuItem() override;

  const text::String& Caption() const { return caption_; }
  void SetCaption(const text::String& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The Default entry is drawn bold. Making an entry the Default takes the mark from every
  // other entry of the same menu.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);

  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const { return items_.at(index); }
  // Position of `item` among this entry's sub-entries; -1 when it is not one of them.
  int IndexOf(const MenuItem* item) const;
  // The entry this one is a sub-entry of; nullptr for a top-level entry.
  MenuItem* ParentItem() const { return parentItem_; }

  // A key that chooses the entry while its window is active, such as "F2"; shown beside it.
  void SetShortCut(std::string_view keys);
  // Shows `keys` beside the caption, as a shortcut is shown, for a key that the window binds
  // elsewhere (a ShortcutKey); the caption itself stays as it is.
  void SetShownKey(std::string_view keys);

  // Runs OnClick under the application's guard, as choosing the entry does.
  void Click();
  NotifyEvent OnClick;

  // For the platform layer: true when the entry is drawn in a bold font.
  bool DrawnBold() const;
  // For the platform layer: the menu of this entry's sub-entries; nullptr without any.
  QMenu* NativeMenu() const { return subMenu_; }
  QAction* NativeAction() const { return action_; }

 private:
  void Attach();
  void EnsureSubMenu();
  void ApplyFont();
  text::String caption_;
  std::string shownKey_;  // portable key names; empty for none
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool default_ = false;
  MainMenu* menu_ = nullptr;
  MenuItem* parentItem_ = nullptr;
  std::vector<MenuItem*> items_;
  QAction* action_;
  QMenu* subMenu_ = nullptr;
};

}  // namespace ui
