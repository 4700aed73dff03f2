/*
 * Wraps a QLineEdit as a form control; the widget holds the text, which is converted on each read
 * and write.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>

#include "platform/ui/QtSupport.h"

namespace ui {

Edit::Edit(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QLineEdit) {
  auto* edit = static_cast<QLineEdit*>(Native());
  // Refused here, a drag over the field passes on to its parents.
  edit->setAcceptDrops(false);
  edit->setFocusPolicy(Qt::StrongFocus);
  SetColor(colors::Window);
}

text::String Edit::Text() const { return detail::FromQString(static_cast<QLineEdit*>(Native())->text()); }

void Edit::SetText(const text::String& text) { static_cast<QLineEdit*>(Native())->setText(detail::ToQString(text)); }

}  // namespace ui
