/*
 * Gives Qt's accessibility layer an interface for each widget that carries a kind mark. The mark
 * is a number in a dynamic property of the widget; the factory reads it back when Qt asks for an
 * interface and picks the class from it. The text classes share one base that answers the text
 * queries from a single virtual, while pictures and charts need only a role. Nothing is cached
 * here: every query reads the widget as it is at that moment.
 */
#include "platform/ui/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <mutex>

#include "platform/ui/TextArea.h"

namespace ui::detail {
namespace {

constexpr char kKind[] = "bytetuneAccessibleKind";

// A text that a screen reader reads but cannot change: no selection of its own.
class ReadOnlyText : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  ReadOnlyText(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  // The cast matters because the result is a void pointer: the text interface is the second base,
  // at another address than the object itself, and the caller cannot adjust it afterwards.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    return s;
  }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  using QAccessibleWidget::text;  // the name and description, beside the text interface's text
  // `end` is exclusive: 2 and 5 give the three characters at offsets 2, 3 and 4.
  QString text(int start, int end) const override { return All().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(All().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text counts as one run without attributes: for 12 characters the run is 0 to 12,
  // whatever offset is asked about.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  virtual QString All() const = 0;
};

class LabelText : public ReadOnlyText {
 public:
  explicit LabelText(QLabel* label) : ReadOnlyText(label, QAccessible::StaticText) {}

 protected:
  QString All() const override { return static_cast<QLabel*>(widget())->text(); }
};

// Qt announces every line edit as editable, read-only or not.
class FieldText : public ReadOnlyText {
 public:
  explicit FieldText(QLineEdit* field) : ReadOnlyText(field, QAccessible::EditableText) {}

  // The base has already said read-only, so both flags are set again from the field's present
  // state; a field switched later is reported correctly at the next query.
  QAccessible::State state() const override {
    QAccessible::State s = ReadOnlyText::state();
    s.readOnly = static_cast<QLineEdit*>(widget())->isReadOnly();
    s.editable = !s.readOnly;
    return s;
  }

 protected:
  QString All() const override { return static_cast<QLineEdit*>(widget())->text(); }
};

// The text view: its rows in sight, the caret and the selection in them.
class TextAreaText : public ReadOnlyText {
 public:
  explicit TextAreaText(TextArea* area) : ReadOnlyText(area, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State s = ReadOnlyText::state();
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  void selection(int, int* start, int* end) const override {
    std::tie(*start, *end) = Area()->SelectionOffsets();
  }
  // Equal offsets mean no selection: 4 and 4 count as none, 4 and 9 as one.
  int selectionCount() const override {
    const auto [start, end] = Area()->SelectionOffsets();
    return start != end ? 1 : 0;
  }
  void addSelection(int start, int end) override { Area()->SetSelectionOffsets(start, end); }
  // Works through the caret, setting it to the offset it already has.
  void removeSelection(int) override { Area()->SetCaretOffset(Area()->CaretOffset()); }
  void setSelection(int, int start, int end) override { Area()->SetSelectionOffsets(start, end); }
  int cursorPosition() const override { return Area()->CaretOffset(); }
  void setCursorPosition(int position) override { Area()->SetCaretOffset(position); }
  QRect characterRect(int offset) const override { return Area()->CharacterRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Area()->OffsetAt(point); }

 protected:
  QString All() const override { return Area()->InSightText(); }

 private:
  TextArea* Area() const { return static_cast<TextArea*>(widget()); }
};

// The class name is ignored, as the mark alone decides. A null result leaves the widget to Qt's
// other factories and its default interface.
QAccessibleInterface* Interface(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const QVariant kind = widget->property(kKind);
  if (!kind.isValid()) return nullptr;
  switch (static_cast<AccessibleKind>(kind.toInt())) {
    case AccessibleKind::TextArea:
      // This cast is unchecked, unlike those for labels and fields, so only a real TextArea may
      // carry this kind.
      return new TextAreaText(static_cast<TextArea*>(widget));
    case AccessibleKind::StaticText:
      if (auto* label = qobject_cast<QLabel*>(widget)) return new LabelText(label);
      return nullptr;
    case AccessibleKind::Field:
      if (auto* field = qobject_cast<QLineEdit*>(widget)) return new FieldText(field);
      return nullptr;
    case AccessibleKind::Image:
      return new QAccessibleWidget(widget, QAccessible::Graphic);
    case AccessibleKind::Chart:
      return new QAccessibleWidget(widget, QAccessible::Chart);
  }
  return nullptr;
}

}  // namespace

// The factory is installed once, at the first mark, however many widgets follow. Qt keeps an
// interface once made for an object, so a later mark would not replace it.
QWidget* MarkAccessible(QWidget* widget, AccessibleKind kind) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&Interface); });
  widget->setProperty(kKind, static_cast<int>(kind));
  return widget;
}

void TellTextChanged(QWidget* widget, const QString& before, const QString& now) {
  if (!QAccessible::isActive() || before == now) return;
  // Position 0 with both full texts reports a replacement of the whole, even when one character
  // differs.
  QAccessibleTextUpdateEvent event(widget, 0, before, now);
  QAccessible::updateAccessibility(&event);
}

}  // namespace ui::detail
