#pragma once
// The menu bar of a form and its entries. A caption's "&" marks the keyboard accelerator of
// the letter after it. The Default entry of a menu is drawn bold.
#include <vector>

#include "platform/ui/Component.h"
#include "platform/text/Sjis.h"

class QMenuBar;
class QAction;
class QMenu;

namespace ui {

class MenuItem;

class MainMenu : public Component {
 public:
  MainMenu(Form& owner, std::string_view name);
  ~MainMenu() override;

  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const { return items_.at(index); }
  // Position of `item` among the top-level entries; -1 when it is not one of them.
  int IndexOf(const MenuItem* item) const;

  // For the platform layer.
  QMenuBar* Native() const { return bar_; }

 private:
  friend class MenuItem;
  QMenuBar* bar_;
  std::vector<MenuItem*> items_;
};

class MenuItem : public Component {
 public:
  // A top-level entry of the menu bar.
  MenuItem(Form& owner, std::string_view name, MainMenu& menu);
  // A sub-entry of `parent`; `parent` becomes a menu of its own.
  MenuItem(Form& owner, std::string_view name, MenuItem& parent);
  // A sub-entry of `parent` placed just before its sub-entry `before`, for entries created
  // after the designed ones.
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

  // The key that chooses the entry from anywhere in its form, as the toolkit names it
  // ("Ctrl+S"); it is shown beside the caption.
  void SetShortCut(const std::string& keys);

  // Runs OnClick under the application's guard, as choosing the entry does.
  void Click();
  NotifyEvent OnClick;

  // For the platform layer: true when the entry is drawn in a bold font.
  bool DrawnBold() const;

 private:
  void Attach();
  void EnsureSubMenu();
  void ApplyFont();
  text::String caption_;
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
