#include "platform/ui/TextView.h"

#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/QtSupport.h"
#include "platform/ui/TextArea.h"

namespace ui {

namespace {

// Both kinds of view on one widget, one of them in front. The font and the colours set on this
// widget reach both.
class TextViewWidget : public QWidget {
 public:
  TextViewWidget() : stack(new QStackedLayout(this)), area(new detail::TextArea), editor(new QPlainTextEdit) {
    stack->setContentsMargins(0, 0, 0, 0);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setAcceptDrops(false);
    editor->viewport()->setAcceptDrops(false);
    // The first widget added to a stacked layout becomes the current one, so the view starts
    // editable, in line with the focus proxy below. Adding also makes this widget the parent that
    // deletes both.
    stack->addWidget(editor);
    stack->addWidget(area);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(editor);
  }
  bool ReadOnly() const { return stack->currentWidget() == area; }
  void Front(QWidget* face) {
    stack->setCurrentWidget(face);
    setFocusProxy(face);
  }

  QStackedLayout* stack;
  detail::TextArea* area;
  QPlainTextEdit* editor;
};

// The cast is unchecked; it relies on the TextView constructor handing a TextViewWidget to
// Control.
TextViewWidget* Faces(QWidget* w) { return static_cast<TextViewWidget*>(w); }

// The text that the buffer holds, as it is shown.
QString Shown(textfile::TextBuffer& buffer) {
  textfile::TextEncoding encoding;
  const std::string bytes = buffer.AllBytes(encoding);
  return detail::DecodeRow(bytes, encoding);
}

}  // namespace

TextView::TextView(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new TextViewWidget) {
  Faces(Native())->area->onLoadError = [this](const platform::Error& error) {
    if (OnLoadError) Application::Guard([&] { OnLoadError(error); });
  };
  Faces(Native())->area->onUserMove = [this] {
    if (OnUserMove) Application::Guard([this] { OnUserMove(this); });
  };
  SetColor(colors::Window);
}

bool TextView::ReadOnly() const { return Faces(Native())->ReadOnly(); }

void TextView::SetReadOnly(bool readOnly) {
  TextViewWidget* w = Faces(Native());
  if (readOnly == w->ReadOnly()) return;
  if (readOnly) {
    const std::string utf8 = w->editor->toPlainText().toStdString();
    w->editor->clear();
    w->area->Buffer().Assign(utf8, textfile::TextEncoding::Utf8);
    w->area->Reset();
    w->Front(w->area);
  } else {
    w->editor->setPlainText(Shown(w->area->Buffer()));
    w->area->Buffer().Clear();
    w->area->Reset();
    w->Front(w->editor);
  }
}

void TextView::SetText(const text::String& text) {
  TextViewWidget* w = Faces(Native());
  if (!w->ReadOnly()) return w->editor->setPlainText(detail::ToQString(text));
  w->area->Buffer().Assign(text, textfile::TextEncoding::Cp932);
  w->area->Reset();
}

void TextView::SetTextUtf8(std::string_view utf8) {
  TextViewWidget* w = Faces(Native());
  if (!w->ReadOnly())
    return w->editor->setPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  w->area->Buffer().Assign(utf8, textfile::TextEncoding::Utf8);
  w->area->Reset();
}

void TextView::SetFileText(std::string_view bytes) {
  TextViewWidget* w = Faces(Native());
  // With no encoding given the bytes decide: 83 41 cannot start a UTF-8 character and is taken as
  // CP932, while E3 82 A2 is taken as UTF-8.
  w->area->Buffer().Assign(bytes, std::nullopt);
  if (!w->ReadOnly()) {
    w->editor->setPlainText(Shown(w->area->Buffer()));
    w->area->Buffer().Clear();
  }
  w->area->Reset();
}

void TextView::LoadFromFile(const text::String& path) {
  TextViewWidget* w = Faces(Native());
  try {
    w->area->Buffer().Load(path);
  } catch (...) {
    // A failed Load has already emptied the buffer, so the area must drop its old rows; the
    // editor's text is not touched.
    w->area->Reset();
    throw;
  }
  if (!w->ReadOnly()) {
    w->editor->setPlainText(Shown(w->area->Buffer()));
    w->area->Buffer().Clear();
  }
  w->area->Reset();
}

void TextView::SetByteColumns(bool on) { Faces(Native())->area->SetByteColumns(on); }

void TextView::MarkBytes(const std::vector<ByteRange>& ranges, bool reveal) {
  TextViewWidget* w = Faces(Native());
  if (!w->ReadOnly()) return;
  std::vector<textfile::RowSpan> spans;
  spans.reserve(ranges.size());
  for (const ByteRange& r : ranges) spans.push_back({r.Begin, r.End});
  w->area->SetMarks(spans, reveal);
}

std::string TextView::MarkedTextUtf8() const { return Faces(Native())->area->MarkedText().toStdString(); }

std::string TextView::SelectedTextUtf8() const {
  return Faces(Native())->area->SelectedText().value_or(QString()).toStdString();
}

void TextView::WaitUntilLoaded() {
  TextViewWidget* w = Faces(Native());
  w->area->Buffer().Wait();
  w->area->Refresh();
}

void TextView::Clear() {
  TextViewWidget* w = Faces(Native());
  w->editor->clear();
  w->area->Buffer().Clear();
  w->area->Reset();
}

std::string TextView::TextUtf8() const {
  TextViewWidget* w = Faces(Native());
  if (!w->ReadOnly()) return w->editor->toPlainText().toStdString();
  return Shown(w->area->Buffer()).toStdString();
}

text::String TextView::Text() const {
  TextViewWidget* w = Faces(Native());
  if (!w->ReadOnly()) return detail::FromQString(w->editor->toPlainText());
  textfile::TextEncoding encoding;
  const std::string bytes = w->area->Buffer().AllBytes(encoding);
  if (encoding == textfile::TextEncoding::Cp932) return bytes;
  return detail::FromQString(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace ui
