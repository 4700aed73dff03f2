#pragma once
// What a screen reader reads of the controls whose Qt widget says too little by itself: the
// text view's rows in sight, a label's text, a picture, a piano roll. A widget is marked with
// its kind, before it is first shown; one factory gives a marked widget the interface that fits.
class QString;
class QWidget;

namespace ui::detail {

enum class AccessibleKind {
  TextArea,    // detail::TextArea: its text in sight and its caret (TextArea::InSightText)
  StaticText,  // a QLabel: its text, read-only
  Field,       // a QLineEdit: its text, read-only unless it takes typing
  Image,       // a picture: its name and description say which and how large
  Chart,       // a drawing of what plays: its description says it
};

// Marks `widget` (returned, for use in a constructor's initialiser).
QWidget* MarkAccessible(QWidget* widget, AccessibleKind kind);
// Tells a screen reader that the text of a marked widget changed from `before` to `now`.
void TellTextChanged(QWidget* widget, const QString& before, const QString& now);

}  // namespace ui::detail
