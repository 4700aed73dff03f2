/*
 * Shows a caption in a QLabel and, with AutoSize on, refits the bounds whenever the caption or
 * font changes.
 */
#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QLabel>

#include "platform/ui/QtSupport.h"

namespace ui {

Label::Label(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QLabel) {
  auto* label = static_cast<QLabel*>(Native());
  label->setFocusPolicy(Qt::NoFocus);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Keeps Qt from reading a caption that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  FitToText();
}

void Label::SetCaption(const text::String& caption) {
  caption_ = caption;
  static_cast<QLabel*>(Native())->setText(detail::ToQString(caption));
  FitToText();
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void Label::FontChanged() { FitToText(); }

void Label::FitToText() {
  if (!autoSize_) return;
  const QFontMetrics metrics(detail::ToQFont(Font()));
  // The top left corner stays put. An empty caption gives width 0 but still one line of height.
  SetBounds(Left(), Top(), metrics.horizontalAdvance(detail::ToQString(caption_)), metrics.height());
}

}  // namespace ui
