#include "platform/ui/TextView.h"

#include <QPlainTextEdit>
#include <QStringDecoder>

#include "platform/ui/QtSupport.h"

namespace ui {

namespace {
QPlainTextEdit* View(QWidget* w) { return static_cast<QPlainTextEdit*>(w); }
}  // namespace

TextView::TextView(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QPlainTextEdit) {
  auto* view = View(Native());
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setAcceptDrops(false);
  view->viewport()->setAcceptDrops(false);
  view->setFocusPolicy(Qt::StrongFocus);
  SetColor(colors::Window);
}

bool TextView::ReadOnly() const { return View(Native())->isReadOnly(); }

void TextView::SetReadOnly(bool readOnly) { View(Native())->setReadOnly(readOnly); }

void TextView::SetText(const text::String& text) { View(Native())->setPlainText(detail::ToQString(text)); }

void TextView::SetTextUtf8(std::string_view utf8) {
  View(Native())->setPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void TextView::SetFileText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) decoded = QString::fromStdString(text::ToUtf8(bytes));
  View(Native())->setPlainText(decoded);
}

void TextView::Clear() { View(Native())->clear(); }

std::string TextView::TextUtf8() const { return View(Native())->toPlainText().toStdString(); }

text::String TextView::Text() const { return detail::FromQString(View(Native())->toPlainText()); }

}  // namespace ui
