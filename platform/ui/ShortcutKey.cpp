/*
 * Turns key names into window-wide Qt shortcuts on the form's native widget, which all call the
 * one OnKey handler, once per press as auto-repeat is off.
 */
#include "platform/ui/ShortcutKey.h"

#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace ui {

ShortcutKey::ShortcutKey(Form& owner, std::string_view name, std::initializer_list<std::string_view> keys)
    : Component(&owner, name) {
  for (std::string_view key : keys) {
    auto* shortcut = new QShortcut(
        QKeySequence::fromString(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                                 QKeySequence::PortableText),
        owner.Native());
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [this] {
      if (OnKey) Application::Guard([this] { OnKey(this); });
    });
    shortcuts_.push_back(shortcut);
  }
}

// The shortcuts are children of the form's widget and their handlers hold this component, so they
// go with it; one left behind would call into a destroyed object.
ShortcutKey::~ShortcutKey() {
  for (QShortcut* shortcut : shortcuts_) delete shortcut;
}

}  // namespace ui
