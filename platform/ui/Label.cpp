/*
 * Shows a caption in a QLabel and, while AutoSize is on, sizes the control to it: changes of
 * caption, font or AutoSize all end in FitToText.
 */
#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QLabel>

#include "platform/ui/Accessible.h"
#include "platform/ui/QtSupport.h"

namespace ui {

Label::Label(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, detail::MarkAccessible(new QLabel, detail::AccessibleKind::StaticText)) {
  auto* label = static_cast<QLabel*>(Native());
  label->setFocusPolicy(Qt::NoFocus);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Captions are shown literally; by default a QLabel guesses whether its text is rich text.
  label->setTextFormat(Qt::PlainText);
  FitToText();
}

void Label::SetCaption(const text::String& caption) {
  caption_ = caption;
  auto* label = static_cast<QLabel*>(Native());
  const QString before = label->text();
  label->setText(detail::ToQString(caption));
  detail::TellTextChanged(label, before, label->text());
  FitToText();
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void Label::FontChanged() { FitToText(); }

void Label::FitToText() {
  if (!autoSize_) return;
  // Measured as one line, so an empty caption gives width 0 but still a full line's height.
  const QFontMetrics metrics(detail::ToQFont(Font()));
  SetBounds(Left(), Top(), metrics.horizontalAdvance(detail::ToQString(caption_)), metrics.height());
}

}  // namespace ui
