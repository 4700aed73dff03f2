#include "platform/ui/Button.h"

#include <QApplication>
#include <QPushButton>

#include "platform/ui/Application.h"
#include "platform/ui/QtSupport.h"

namespace ui {

Button::Button(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QPushButton) {
  auto* button = static_cast<QPushButton*>(Native());
  button->setFocusPolicy(Qt::StrongFocus);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
  FontChanged();
}

void Button::SetCaption(const text::String& caption) {
  // Kept as given, so Caption returns the same bytes without a conversion back.
  caption_ = caption;
  static_cast<QPushButton*>(Native())->setText(detail::ToQString(caption));
}

void Button::FontChanged() {
  // The caption's colour is set for every state; a disabled button keeps the greyed one of the
  // desktop's palette, so that it looks disabled.
  QWidget* button = Native();
  QPalette palette = button->palette();
  palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                   QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
  button->setPalette(palette);
}

void Button::Click() {
  if (OnClick) Application::Guard([this] { OnClick(this); });
}

}  // namespace ui
