#pragma once
// The read-only face of a text view: it shows a text of any size by laying out only what is in
// sight, from the bytes of its buffer. Every line is one row. A row too long to lay out at once
// is laid out in pieces, only those in sight: the scroll position picks a piece by its bytes at
// one column a byte, and the pieces after it are joined on. The vertical scroll bar counts rows, the
// horizontal one pixels (several a step on very long rows). The user can select with the mouse,
// select all and copy. A caret, drawn only while the view has focus, moves with the arrow and
// page keys; a screen reader reads the rows in sight and the caret (see InSightText).
#include <QAbstractScrollArea>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/textfile/TextBuffer.h"
#include "platform/ui/TextDecode.h"

class QTextLayout;

namespace ui::detail {

// A row up to this many bytes is laid out whole; a longer one in pieces of kPieceBytes.
inline constexpr std::uint64_t kWholeRowBytes = 4104;
inline constexpr std::uint64_t kPieceBytes = 4096;
// Pixels around the text, as in the editable view.
inline constexpr int kTextMargin = 4;

class TextArea : public QAbstractScrollArea {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  ~TextArea() override;

  textfile::TextBuffer& Buffer() { return buffer_; }
  // Shows the buffer's contents anew, from the top; call after replacing them.
  void Reset();
  // Takes in what the buffer has read since (also called by itself as the read goes on).
  void Refresh();
  // Draws CP932 text one column a byte (see ByteColumns), as a dump needs it.
  void SetByteColumns(bool on);
  // Runs on the UI thread when the background read of a file fails.
  std::function<void(const platform::Error&)> onLoadError;

  // The row shown at the top.
  std::uint64_t FirstRow() const;

  // Marks the bytes [begin, end) of each range (within one row; whole characters) with a background; the text,
  // the selection and the scroll position stay as they are, unless `reveal` scrolls the first
  // mark into sight. An empty list takes the marks away; showing another text does too.
  void SetMarks(const std::vector<textfile::RowSpan>& ranges, bool reveal);
  // The characters drawn on the marks, in the order of the marks.
  QString MarkedText();
  // The text the user selected; none when it is too large to copy.
  std::optional<QString> SelectedText() const;

  // What a screen reader reads: the rows in sight, one line each (a long row as far as its
  // pieces in sight), joined by line feeds. It costs what drawing them costs, whatever the
  // text's size; it changes as the view scrolls or shows another text.
  QString InSightText();
  // The caret and the selection as offsets in InSightText: before or after it when they are
  // out of sight.
  int CaretOffset();
  void SetCaretOffset(int offset);
  std::pair<int, int> SelectionOffsets();
  void SetSelectionOffsets(int begin, int end);
  // The screen rectangle of the character at `offset` in InSightText, and the offset at a
  // screen point (-1 outside the rows).
  QRect CharacterRect(int offset);
  int OffsetAt(QPoint global);
  // Runs when the user moves the view: a scroll, a page key, Ctrl+Home or Ctrl+End, a click.
  std::function<void()> onUserMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A place in the text: a row, a piece of it, and a position in the piece's shown characters
  // (UTF-16 units).
  struct Place {
    std::uint64_t row = 0;
    std::uint64_t piece = 0;
    int column = 0;
    auto operator<=>(const Place&) const = default;
  };
  // A piece of a row laid out, and where it is drawn (viewport x).
  struct Drawn {
    std::uint64_t piece;
    qreal x;
    QTextLayout* layout;
  };
  using Key = std::pair<std::uint64_t, std::uint64_t>;  // row, piece

  void ReportError();
  void UpdateScrollBars();
  // Rows [first, first + count): of the index, or, from kJumpRows on, of the jump (see jumpTop_).
  std::vector<textfile::RowSpan> SpansOf(std::uint64_t first, std::uint64_t count) const;
  // The row drawn at the top: FirstRow(), or kJumpRows while the view shows a jump.
  std::uint64_t TopRow() const;
  // The rows the bar counts: while the text is still read, the rows found so far taken to the
  // whole text at the same density.
  std::uint64_t BarRows() const;
  // Takes the bar's place as a jump, when it lies past the rows counted so far.
  void UpdateJump();
  // Sets the bar without taking it as a move of the user.
  void SetBarValue(std::uint64_t row);
  void MeasureFont();
  QString Decode(std::string_view bytes, std::vector<int>* marks = nullptr) const;
  static std::uint64_t PieceCount(const textfile::RowSpan& row);
  textfile::RowSpan PieceBytes(const textfile::RowSpan& row, std::uint64_t piece) const;
  QTextLayout& LayoutOf(std::uint64_t row, std::uint64_t piece, const textfile::RowSpan& bytes);
  // Lays out the pieces of `row` that are in sight.
  std::vector<Drawn> InSight(std::uint64_t row, const textfile::RowSpan& span);
  double HorizontalOffset() const;
  Place PlaceAt(QPoint point);
  void SelectAll();
  void Copy() const;
  std::uint64_t VisibleRows() const;
  // A byte range marked, and the row that holds its first byte.
  struct Mark {
    std::uint64_t row;
    textfile::RowSpan bytes;
  };
  // The shown characters [first, last) of the piece `bytes` that the mark covers; none when it
  // covers none of them.
  std::optional<std::pair<int, int>> MarkColumns(const textfile::RowSpan& bytes, const textfile::RowSpan& mark) const;
  void Reveal(const Mark& mark);

  // A piece drawn in sight and where its characters are in InSightText.
  struct SightPiece {
    std::uint64_t row, piece;
    int offset, length;
    qreal x;  // where it is drawn
    QTextLayout* layout;
  };
  std::vector<SightPiece> SightPieces(QString* text);
  int OffsetOf(const Place& place, const std::vector<SightPiece>& pieces, int size) const;
  Place PlaceOf(int offset, const std::vector<SightPiece>& pieces) const;
  // Moves the caret by a key; false when the key is not one that moves it.
  bool MoveCaret(QKeyEvent* event);
  // Scrolls so that the caret's row is in sight.
  void ShowCaret();
  // The characters in the layout of the caret's piece, or 0 when it has none.
  int PieceLength(const Place& place);
  // Tells a screen reader what changed: the text in sight, or the caret.
  void NotifySight();
  void NotifyCaret();

  textfile::TextBuffer buffer_;
  std::atomic<bool> refreshPending_{false};
  textfile::TextBuffer::State state_;
  bool errorReported_ = false;
  bool errorQueued_ = false;
  bool byteColumns_ = false;
  // Made at the first dump row after a font change: reading the font's glyphs takes a few
  // milliseconds that a window showing no dump (every start) need not pay.
  mutable std::optional<ByteColumns> columns_;
  std::map<Key, std::unique_ptr<QTextLayout>> layouts_;
  std::uint64_t rowsPerStep_ = 1;    // rows per step of the vertical bar, for texts of 2^30 rows
  std::uint64_t pixelsPerStep_ = 1;  // pixels per step of the horizontal bar, for rows of 2^30 pixels
  int lineHeight_ = 1;
  qreal charWidth_ = 1;
  int widest_ = 0;  // the widest row laid out whole so far, in pixels
  // While the text is still read, a place of the bar past the rows counted so far shows the
  // rows there at once, found from the bytes alone: those from the line at this offset, or the
  // last rows for kJumpEnd. The rows are numbered from kJumpRows until the count reaches them.
  static constexpr std::uint64_t kJumpEnd = UINT64_MAX;
  static constexpr std::uint64_t kJumpRows = 1ull << 62;
  std::optional<std::uint64_t> jumpTop_;
  bool settingBar_ = false;
  Place anchor_, cursor_;  // the selection runs from anchor_ to cursor_, the caret
  QString sightText_;       // the text in sight last told to a screen reader
  std::vector<Mark> marks_;
};

}  // namespace ui::detail
