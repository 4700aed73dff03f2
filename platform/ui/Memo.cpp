/*
 * Wraps a QPlainTextEdit as a field without scroll bars; the text lives only in the widget and is
 * converted on every read and write.
 */
#include "platform/ui/Memo.h"

#include <QPlainTextEdit>

#include "platform/ui/QtSupport.h"

namespace ui {

Memo::Memo(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QPlainTextEdit) {
  auto* edit = static_cast<QPlainTextEdit*>(Native());
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->document()->setDocumentMargin(1);
  edit->setAcceptDrops(false);
  // The viewport is a separate widget that receives drags over the text, so it refuses them too.
  edit->viewport()->setAcceptDrops(false);
  edit->setFocusPolicy(Qt::StrongFocus);
  SetColor(colors::Window);
}

text::String Memo::Text() const { return detail::FromQString(static_cast<QPlainTextEdit*>(Native())->toPlainText()); }

void Memo::SetText(const text::String& text) {
  static_cast<QPlainTextEdit*>(Native())->setPlainText(detail::ToQString(text));
}

void Memo::SetReadOnly(bool readOnly) { static_cast<QPlainTextEdit*>(Native())->setReadOnly(readOnly); }

}  // namespace ui
