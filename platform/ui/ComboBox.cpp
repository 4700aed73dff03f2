/*
 * Wraps a non-editable QComboBox, which itself holds the entries and the selection; text is
 * converted on the way in and out. OnClick is reached in two ways, through Qt's activated signal
 * and through Pick, both under Guard.
 */
#include "platform/ui/ComboBox.h"

#include <QComboBox>
#include <stdexcept>

#include "platform/ui/Application.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {
QComboBox* Box(QWidget* w) { return static_cast<QComboBox*>(w); }
}  // namespace

ComboBox::ComboBox(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QComboBox) {
  auto* box = Box(Native());
  box->setEditable(false);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setMaxVisibleItems(8);
  SetColor(colors::Window);
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so SetItemIndex
  // stays silent.
  QObject::connect(box, &QComboBox::activated, box, [this] {
    if (OnClick) Application::Guard([this] { OnClick(this); });
  });
}

void ComboBox::Clear() { Box(Native())->clear(); }

int ComboBox::Add(const text::String& item) {
  auto* box = Box(Native());
  const int selected = box->currentIndex();
  box->addItem(detail::ToQString(item));
  box->setCurrentIndex(selected);  // adding to an empty list must not select the new entry
  return box->count() - 1;
}

int ComboBox::Count() const { return Box(Native())->count(); }

text::String ComboBox::Item(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("ComboBox::Item");
  return detail::FromQString(Box(Native())->itemText(index));
}

int ComboBox::ItemIndex() const { return Box(Native())->currentIndex(); }

// An index past the end clears the selection: with three entries, 2 selects the last and 3 becomes
// -1.
void ComboBox::SetItemIndex(int index) { Box(Native())->setCurrentIndex(index < Count() ? index : -1); }

text::String ComboBox::Text() const {
  const int i = ItemIndex();
  // Checked first because Item throws for -1.
  return i < 0 ? text::String() : Item(i);
}

int ComboBox::DropDownCount() const { return Box(Native())->maxVisibleItems(); }

void ComboBox::SetDropDownCount(int count) { Box(Native())->setMaxVisibleItems(count); }

void ComboBox::Pick(int index) {
  SetItemIndex(index);
  // Called by hand, since the selection above raises no activated signal.
  if (OnClick) Application::Guard([this] { OnClick(this); });
}

}  // namespace ui
