/*
 * Wraps a QLineEdit, which holds the text itself; Text and SetText convert at each call.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>

#include "platform/ui/Accessible.h"
#include "platform/ui/QtSupport.h"

namespace ui {

Edit::Edit(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, detail::MarkAccessible(new QLineEdit, detail::AccessibleKind::Field)) {
  auto* edit = static_cast<QLineEdit*>(Native());
  // Drops are refused so that a dragged file is not inserted as text.
  edit->setAcceptDrops(false);
  edit->setFocusPolicy(Qt::StrongFocus);
  // Replaces the BtnFace colour that the base constructor has applied.
  SetColor(colors::Window);
}

text::String Edit::Text() const { return detail::FromQString(static_cast<QLineEdit*>(Native())->text()); }

void Edit::SetText(const text::String& text) { static_cast<QLineEdit*>(Native())->setText(detail::ToQString(text)); }

void Edit::SetReadOnly(bool readOnly) { static_cast<QLineEdit*>(Native())->setReadOnly(readOnly); }

}  // namespace ui
