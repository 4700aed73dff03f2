/*
 * Builds a menu tree in which each entry drives one QAction, placed in the menu's bar or in the
 * submenu of its parent entry. The items_ lists mirror the order of the Qt actions, and an entry
 * takes itself out of its list when destroyed, so it must go before its parent entry and its menu.
 * Setters keep the state in the entry and push it to the action; a choice by the user comes back
 * through Click to OnClick.
 */
#include "platform/ui/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/MenuBarLines.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {
// Looks at direct entries only and gives -1 for an item that is not among them.
template <class List>
int PositionIn(const List& items, const MenuItem* item) {
  const auto it = std::find(items.begin(), items.end(), item);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}
}  // namespace

MainMenu::MainMenu(Form& owner, std::string_view name) : Component(&owner, name), bar_(new detail::MenuBarLines) {}

MainMenu::~MainMenu() { delete bar_; }

int MainMenu::IndexOf(const MenuItem* item) const { return PositionIn(items_, item); }

MenuItem::MenuItem(Form& owner, std::string_view name, MainMenu& menu)
    : Component(&owner, name), menu_(&menu), action_(new QAction(menu.bar_)) {
  menu.items_.push_back(this);
  menu.bar_->addAction(action_);
  Attach();
}

MenuItem::MenuItem(Form& owner, std::string_view name, MenuItem& parent)
    : Component(&owner, name), menu_(parent.menu_), parentItem_(&parent) {
  parent.EnsureSubMenu();
  action_ = new QAction(parent.subMenu_);
  parent.items_.push_back(this);
  parent.subMenu_->addAction(action_);
  Attach();
}

MenuItem::MenuItem(Form& owner, std::string_view name, MenuItem& parent, MenuItem& before)
    : Component(&owner, name), menu_(parent.menu_), parentItem_(&parent) {
  parent.EnsureSubMenu();
  action_ = new QAction(parent.subMenu_);
  // With entries A, B, C and `before` B, both lists become A, new, B, C. If `before` is not an
  // entry of this parent, both append.
  const auto at = std::find(parent.items_.begin(), parent.items_.end(), &before);
  parent.subMenu_->insertAction(at == parent.items_.end() ? nullptr : before.action_, action_);
  parent.items_.insert(at, this);
  Attach();
}

void MenuItem::SetShortCut(std::string_view keys) {
  action_->setShortcut(QKeySequence(QString::fromUtf8(keys.data(), static_cast<int>(keys.size()))));
  action_->setShortcutContext(Qt::WindowShortcut);
}

MenuItem::~MenuItem() {
  auto& siblings = parentItem_ ? parentItem_->items_ : menu_->items_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  delete action_;
  // The submenu has no Qt parent and setMenu takes no ownership, so it is freed here; for an entry
  // without one this is a null delete.
  delete subMenu_;
}

void MenuItem::Attach() {
  // Qt toggles a checkable entry when it is chosen; the check mark is ours to set, so the
  // entry's own state is put back before and after the handler runs.
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    // setChecked does not emit triggered, so this cannot run the handler again.
    action_->setChecked(checked_);
    Click();
  });
}

void MenuItem::EnsureSubMenu() {
  if (subMenu_) return;
  subMenu_ = new QMenu;
  action_->setMenu(subMenu_);
}

int MenuItem::IndexOf(const MenuItem* item) const { return PositionIn(items_, item); }

// caption_ stays without the key text, so SetShownKey can rebuild the shown text from it without
// adding a key twice.
void MenuItem::SetCaption(const text::String& caption) {
  caption_ = caption;
  QString shown = detail::ToQString(caption);
  // A menu draws what follows a tab in the column of the keys, right of the captions.
  if (!shownKey_.empty())
    shown += QLatin1Char('\t') + QKeySequence(QString::fromStdString(shownKey_)).toString(QKeySequence::NativeText);
  action_->setText(shown);
}

void MenuItem::SetShownKey(std::string_view keys) {
  shownKey_ = keys;
  SetCaption(caption_);
}

void MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  // Only a checked entry is checkable, so choosing an unchecked one toggles nothing.
  action_->setCheckable(checked);
  action_->setChecked(checked);
}

void MenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  action_->setEnabled(enabled);
}

void MenuItem::SetVisible(bool visible) {
  visible_ = visible;
  action_->setVisible(visible);
}

void MenuItem::SetDefault(bool isDefault) {
  if (isDefault) {
    // At most one entry per level is the default; clearing it picks no successor.
    for (MenuItem* sibling : parentItem_ ? parentItem_->items_ : menu_->items_)
      if (sibling != this && sibling->default_) {
        sibling->default_ = false;
        sibling->ApplyFont();
      }
  }
  default_ = isDefault;
  ApplyFont();
}

void MenuItem::ApplyFont() {
  // Starts from the action's current font, so only the weight changes.
  QFont font = action_->font();
  font.setBold(default_);
  action_->setFont(font);
}

bool MenuItem::DrawnBold() const { return action_->font().bold(); }

void MenuItem::Click() {
  // enabled_ is not looked at here: a direct call runs the handler even for a disabled entry.
  if (OnClick) Application::Guard([this] { OnClick(this); });
}

}  // namespace ui
