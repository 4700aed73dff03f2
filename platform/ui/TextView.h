#pragma once
// A plain-text view: both scroll bars, no word wrap, read-only or editable. Drops of files are
// left to the form. A read-only view holds a text given to it once, leaves a file on disk and
// reads only what is in sight, and lays out only that, so that texts and files of any size show
// at once; an editable one is a plain editor, meant for small texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error/Error.h"
#include "platform/textfile/Units.h"
#include "platform/ui/Control.h"

namespace ui {

// Bytes [Begin, End) of a text, by their offsets in it (for a file, in the file).
struct ByteRange {
  textfile::ByteOffset Begin, End;
};

class TextView : public Control {
 public:
  TextView(Form& owner, std::string_view name, Control* parent);

  ui::ScaleKind ScaleKind() const override { return ui::ScaleKind::BoundsAndFont; }

  bool ReadOnly() const;
  // Switches between the two kinds of view; the text goes along.
  void SetReadOnly(bool readOnly);

  // The whole text, CP932.
  void SetText(const text::String& text);
  // The whole text, UTF-8.
  void SetTextUtf8(std::string_view utf8);
  // The contents of a file: shown as UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
  // not shown), else as CP932; bytes that are neither show as U+FFFD.
  void SetFileText(std::string_view bytes);
  // Shows the file's contents as SetFileText does. Raises platform::FileOpenError when the file
  // cannot be opened and FileReadError when its first part cannot be read. A read-only view
  // keeps only what is in sight, reads the rest in the background and reports a later failure
  // (a read error, or no memory left) through OnLoadError; an editable one reads it whole.
  void LoadFromFile(const text::String& path);
  // A read-only view draws a CP932 text one column a byte: each byte that the font cannot show
  // becomes a mark of one column, so that the columns of a dump line up. The text stays as it is.
  void SetByteColumns(bool on);
  // Blocks until a file being read in the background is complete (for tests and measurements).
  void WaitUntilLoaded();
  void Clear();
  // The text as shown, UTF-8; line breaks as they stand in the text. Meant for texts of
  // ordinary size: a file shown is read whole.
  std::string TextUtf8() const;
  // The text, CP932: a text given or read as CP932 exactly as it is, any other with "?" for
  // characters without a CP932 form.
  text::String Text() const;

  // A read-only view draws the characters of these bytes, each range within one line, on a
  // background of their own: the text and the selection stay as they are, and the view scrolls
  // only when `reveal` asks it to bring the first range into sight. Bytes not read yet or past
  // the end are not marked. An empty list takes the marks away; a new text does too.
  void MarkBytes(const std::vector<ByteRange>& ranges, bool reveal);
  // The characters drawn as marked, UTF-8.
  std::string MarkedTextUtf8() const;
  // The text the user selected in a read-only view, UTF-8; empty when it is too large to copy.
  std::string SelectedTextUtf8() const;

  // Runs, under the guard, when reading a file in the background failed; the view keeps what
  // was read until then.
  std::function<void(const platform::Error& error)> OnLoadError;
  // Runs, under the guard, when the user moves a read-only view: a scroll, a page key,
  // Ctrl+Home or Ctrl+End, a click in it.
  NotifyEvent OnUserMove;
};

}  // namespace ui
