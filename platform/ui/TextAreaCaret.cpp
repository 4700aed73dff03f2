// The text view's caret, moved by the keys, and the text in sight as a screen reader reads it:
// both are found from the rows in sight only, so they cost what drawing them costs.
#include <QAccessible>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>

#include "platform/ui/Accessible.h"
#include "platform/ui/TextArea.h"

namespace ui::detail {

// Walks the rows from TopRow() and notes for each piece drawn the offset at which its characters
// begin in the joined text. The line feed is added before every row but the first, so rows "ab"
// and "cd" begin at 0 and 3 and the text ends at 5. Offsets count UTF-16 units, as Place::column
// does. The layouts are borrowed, not handed over.
std::vector<TextArea::SightPiece> TextArea::SightPieces(QString* text) {
  std::vector<SightPiece> pieces;
  QString out;
  const std::uint64_t first = TopRow();
  const std::vector<textfile::RowSpan> spans = SpansOf(first, VisibleRows());
  for (std::uint64_t i = 0; i < spans.size(); ++i) {
    if (i > 0) out += QLatin1Char('\n');
    for (const Drawn& d : InSight(first + i, spans[i])) {
      pieces.push_back({first + i, d.piece, static_cast<int>(out.size()), static_cast<int>(d.layout->text().size()), d.x,
                        d.layout});
      out += d.layout->text();
    }
  }
  if (text) *text = out;
  return pieces;
}

QString TextArea::InSightText() {
  QString text;
  SightPieces(&text);
  return text;
}

// Relies on `pieces` being in order of row, then piece. A place before the first piece gives that
// piece's offset, and one after the last gives `size`. The end-of-row place that MoveCaret makes,
// with piece UINT64_MAX, equals no key and so lands on the end of its row's last piece in sight.
int TextArea::OffsetOf(const Place& place, const std::vector<SightPiece>& pieces, int size) const {
  const SightPiece* before = nullptr;
  const Key at{place.row, place.piece};
  for (const SightPiece& p : pieces) {
    const Key key{p.row, p.piece};
    if (at == key) return p.offset + std::clamp(place.column, 0, p.length);
    // A place between pieces drawn: the end of its row's last piece in sight, or the start of the next.
    if (at < key) return before && before->row == place.row ? before->offset + before->length : p.offset;
    before = &p;
  }
  return size;
}

// Takes the last piece that begins at or before `offset`, so where two pieces of a row meet, the
// later one wins. The clamp puts the offset of a line feed at its row's end: in "ab\ncd", 2 gives
// column 2 of the first row and 3 gives column 0 of the second.
TextArea::Place TextArea::PlaceOf(int offset, const std::vector<SightPiece>& pieces) const {
  if (pieces.empty()) return {};
  const SightPiece* at = &pieces.front();
  for (const SightPiece& p : pieces)
    if (p.offset <= offset) at = &p;
  return {at->row, at->piece, std::clamp(offset - at->offset, 0, at->length)};
}

int TextArea::CaretOffset() {
  QString text;
  const std::vector<SightPiece> pieces = SightPieces(&text);
  return OffsetOf(cursor_, pieces, static_cast<int>(text.size()));
}

void TextArea::SetCaretOffset(int offset) { SetSelectionOffsets(offset, offset); }

std::pair<int, int> TextArea::SelectionOffsets() {
  QString text;
  const std::vector<SightPiece> pieces = SightPieces(&text);
  // The anchor lies after the caret when the user selected backwards; the pair returned is in text
  // order.
  const auto [from, to] = std::minmax(anchor_, cursor_);
  const int size = static_cast<int>(text.size());
  return {OffsetOf(from, pieces, size), OffsetOf(to, pieces, size)};
}

// `end` becomes the caret even when it is less than `begin`, so the direction of the selection is
// kept. Offsets outside the text in sight are clamped to it.
void TextArea::SetSelectionOffsets(int begin, int end) {
  const std::vector<SightPiece> pieces = SightPieces(nullptr);
  anchor_ = PlaceOf(begin, pieces);
  cursor_ = PlaceOf(end, pieces);
  viewport()->update();
  NotifyCaret();
}

QRect TextArea::CharacterRect(int offset) {
  const std::vector<SightPiece> pieces = SightPieces(nullptr);
  for (const SightPiece& p : pieces) {
    // A line feed belongs to no piece, so its offset, like one outside the text, gives an empty
    // rectangle.
    if (offset < p.offset || offset >= p.offset + p.length || p.layout->lineCount() == 0) continue;
    const QTextLine line = p.layout->lineAt(0);
    const qreal left = p.x + line.cursorToX(offset - p.offset);
    const qreal right = p.x + line.cursorToX(offset - p.offset + 1);
    const int top = kTextMargin + static_cast<int>(p.row - TopRow()) * lineHeight_;
    // At least one pixel wide, also where the next character lies to the left or both edges fall
    // together.
    const QRect local(static_cast<int>(left), top, std::max(1, static_cast<int>(right - left)), lineHeight_);
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  return {};
}

int TextArea::OffsetAt(QPoint global) {
  const QPoint local = viewport()->mapFromGlobal(global);
  if (!viewport()->rect().contains(local)) return -1;
  const Place place = PlaceAt(local);
  QString text;
  const std::vector<SightPiece> pieces = SightPieces(&text);
  return OffsetOf(place, pieces, static_cast<int>(text.size()));
}

// The piece is clamped to the row's last one, so a place with piece UINT64_MAX gives the length of
// the row's end piece.
int TextArea::PieceLength(const Place& place) {
  const std::vector<textfile::RowSpan> spans = SpansOf(place.row, 1);
  if (spans.empty()) return 0;
  const std::uint64_t piece = std::min(place.piece, PieceCount(spans[0]) - 1);
  return static_cast<int>(LayoutOf(place.row, piece, PieceBytes(spans[0], piece)).text().size());
}

bool TextArea::MoveCaret(QKeyEvent* event) {
  // Without rows, `last` below would wrap round to the largest number.
  if (state_.rows.value == 0) return false;
  const bool control = event->modifiers() & Qt::ControlModifier;
  const std::uint64_t last = state_.rows.value - 1;
  const std::uint64_t page = VisibleRows();
  if (control && event->key() == Qt::Key_End && state_.loading) {
    // The end at once, from its bytes, while the rows are still counted: the caret goes there
    // when the count arrives.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (onUserMove) onUserMove();
    return true;
  }
  // Rows shown from a jump have no number yet: the keys scroll them.
  if (jumpTop_ && !(control && event->key() == Qt::Key_Home)) return false;
  // The caret's row may not be there to read; the key is then left unhandled.
  const std::vector<textfile::RowSpan> spans = SpansOf(cursor_.row, 1);
  if (spans.empty()) return false;
  const std::uint64_t lastPiece = PieceCount(spans[0]) - 1;
  // The caret as drawn: on a piece the row has, within its characters.
  Place to{cursor_.row, std::min(cursor_.piece, lastPiece), 0};
  to.column = std::min(cursor_.column, PieceLength(to));
  bool userMove = false;  // the keys that move the view as a scroll does
  switch (event->key()) {
    case Qt::Key_Up:
      if (to.row > 0) --to.row;
      break;
    case Qt::Key_Down:
      if (to.row < last) ++to.row;
      break;
    case Qt::Key_PageUp:
      // The view turns a page, and the caret with it.
      to.row -= std::min(to.row, page);
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
      userMove = true;
      break;
    case Qt::Key_PageDown:
      // With 100 rows and a page of 20, row 95 goes to 99, the last one.
      to.row = std::min(last, to.row + page);
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      userMove = true;
      break;
    case Qt::Key_Home:
      to = control ? Place{} : Place{to.row, 0, 0};
      userMove = control;
      if (!control) horizontalScrollBar()->setValue(0);
      break;
    case Qt::Key_End:
      // Stands for the row's end without laying the row out: the next key clamps piece and column
      // to what the row has, and OffsetOf takes it for the end as it is.
      to = Place{control ? last : to.row, UINT64_MAX, INT_MAX};
      userMove = control;
      if (!control) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
      break;
    case Qt::Key_Left:
      if (to.column > 0) {
        // Asks the layout rather than subtracting one, since a character may take two UTF-16 units
        // and the caret must not stop between them.
        to.column = LayoutOf(to.row, to.piece, PieceBytes(spans[0], to.piece)).previousCursorPosition(to.column);
      } else if (to.piece > 0) {
        --to.piece;
        to.column = PieceLength(to);
      } else if (to.row > 0) {
        to = Place{to.row - 1, UINT64_MAX, INT_MAX};
      }
      break;
    case Qt::Key_Right:
      if (to.column < PieceLength(to)) {
        to.column = LayoutOf(to.row, to.piece, PieceBytes(spans[0], to.piece)).nextCursorPosition(to.column);
      } else if (to.piece < lastPiece) {
        to = Place{to.row, to.piece + 1, 0};
      } else if (to.row < last) {
        to = Place{to.row + 1, 0, 0};
      }
      break;
    default:
      // Leaves before cursor_ is set, so a key not handled here changes neither caret nor
      // selection.
      return false;
  }
  cursor_ = to;
  // With Shift the anchor stays and the selection grows or shrinks; without it the selection
  // collapses onto the caret.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  ShowCaret();
  viewport()->update();
  NotifyCaret();
  if (userMove && onUserMove) onUserMove();
  return true;
}

// Moves the view no further than needed: a caret above the view becomes the top row, one below it
// the bottom row. With 10 rows in sight from row 0, a caret on row 10 gives top row 1.
void TextArea::ShowCaret() {
  const std::uint64_t first = FirstRow();
  const std::uint64_t visible = VisibleRows();
  std::uint64_t top = first;
  if (cursor_.row < first) top = cursor_.row;
  if (cursor_.row >= first + visible) top = cursor_.row - visible + 1;
  if (top != first)
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::uint64_t>((top + rowsPerStep_ - 1) / rowsPerStep_, INT_MAX)));
}

void TextArea::NotifySight() {
  // Checked first, since building the text lays out the rows in sight, a cost to avoid when
  // nothing listens.
  if (!QAccessible::isActive()) return;
  const QString now = InSightText();
  TellTextChanged(this, sightText_, now);
  sightText_ = now;
}

void TextArea::NotifyCaret() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent event(this, CaretOffset());
  QAccessible::updateAccessibility(&event);
}

}  // namespace ui::detail
