/*
 * Draws a text that a reading thread is still filling, laying out only the rows in sight and, in
 * very long rows, only the pieces in sight. The buffer's callback queues Refresh on the window's
 * thread, which copies the buffer's state into state_; scroll bars, painting and hit tests then
 * work from that copy. Layouts are cached by row and piece, so whatever changes the text,
 * encoding, font or byte columns must drop them. A scroll beyond the rows counted so far becomes a
 * jump: a byte offset whose rows are numbered from kJumpRows up until loading ends and Refresh
 * finds their real numbers.
 */
#include "platform/ui/TextArea.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <set>

#include "platform/ui/Accessible.h"

namespace ui::detail {
namespace {

constexpr std::uint64_t kMaxBarSteps = 1u << 30;    // a scroll bar's range is an int
constexpr textfile::ByteCount kCopyLimit(64ull << 20);  // bytes: more is refused, not copied in part
constexpr std::uint64_t kRowsPerBatch = 4096;       // rows fetched at a time while copying
constexpr int kMaxCharBytes = 4;                    // the longest character, in bytes
const QColor kMarkColor(255, 210, 40);

qreal Width(const QTextLayout& layout) { return layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0; }

}  // namespace

TextArea::TextArea(QWidget* parent)
    : QAbstractScrollArea(parent), buffer_([this] {
        // From the reading thread: one refresh waits in the queue at a time.
        if (!refreshPending_.exchange(true))
          QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
      }) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setCursor(Qt::IBeamCursor);
  MeasureFont();
  // The user's own moves of the bar: a drag, a click, the wheel (not the view's own scrolls).
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
      // mouseMoveEvent scrolls through triggerAction, so dragging a selection past an edge is
      // reported here too.
      if (onUserMove) onUserMove();
    });
  MarkAccessible(this, AccessibleKind::TextArea);
}

// Cleared in the body, while the members that the buffer's callback uses still exist.
TextArea::~TextArea() { buffer_.Clear(); }

// Returns the view to the start for another text. The cached layouts have to go because the new
// text uses the same row numbers as keys. errorReported_ is cleared so that a failure of the new
// text is reported once again.
void TextArea::Reset() {
  layouts_.clear();
  widest_ = 0;
  anchor_ = cursor_ = Place{};
  marks_.clear();
  errorReported_ = false;
  state_ = textfile::TextBuffer::State{};
  jumpTop_.reset();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  Refresh();
  NotifyCaret();
}

// Brings the view up to date with the buffer: takes a snapshot, drops the layouts it outdates,
// sets the bars, then settles or follows a jump.
void TextArea::Refresh() {
  // Cleared before the snapshot: a change that comes after it queues another refresh. Cleared
  // later, a change between the two steps would be lost.
  refreshPending_ = false;
  const textfile::TextBuffer::State state = buffer_.Snapshot();
  if (state.encoding != state_.encoding) {
    // A change of encoding can alter the characters of every row, so no layout can be kept.
    layouts_.clear();
  } else if (state_.rows.value > 0) {
    // The last row known may have grown; the rows before it keep their bytes.
    layouts_.erase(layouts_.lower_bound(Key{state_.rows.value - 1, 0}), layouts_.end());
  }
  // Compared before state_ is overwritten; true just once, in the refresh that sees loading end.
  const bool finished = state_.loading && !state.loading;
  state_ = state;
  UpdateScrollBars();
  if (jumpTop_ && finished) {
    // The count has reached the jump: the same rows, by their numbers now.
    const std::vector<textfile::RowSpan> top = SpansOf(kJumpRows, 1);
    // For a jump to the end this is one past the last row, which the scroll bar limits to its
    // maximum. Otherwise it is the number of the row at the top of the view, or nothing if the
    // buffer cannot tell.
    std::optional<std::uint64_t> row;
    if (*jumpTop_ == kJumpEnd)
      row = state_.rows.value;
    else if (!top.empty())
      if (const std::optional<textfile::RowNumber> found = buffer_.RowOf(top.front().begin)) row = found->value;
    // SpansOf above still needed jumpTop_. From here the same rows go by their counted numbers, so
    // the layouts under the jump's keys are of no more use.
    layouts_.erase(layouts_.lower_bound(Key{kJumpRows, 0}), layouts_.end());
    jumpTop_.reset();
    if (row) SetBarValue(*row);
    // A jump to the end takes the caret along and drops the selection. UINT64_MAX and INT_MAX
    // stand for the last piece and column; the code that uses a Place limits them to what the row
    // has.
    if (row && *row == state_.rows.value) cursor_ = anchor_ = Place{state_.rows.value - 1, UINT64_MAX, INT_MAX};
  } else if (jumpTop_) {
    // The bar follows the estimate; the rows shown stay.
    SetBarValue(*jumpTop_ == kJumpEnd ? BarRows() : static_cast<std::uint64_t>(static_cast<long double>(*jumpTop_) /
                                                                                    state_.size.value * BarRows()));
  }
  viewport()->update();
  NotifySight();
  // Reported from the event loop, after the action that showed the text has ended, so that
  // nothing it does afterwards (showing the view) undoes what the report does.
  if (state_.failed && !errorReported_ && !errorQueued_) {
    // Refresh may run many times before the event loop gets to the report; this keeps a single one
    // waiting.
    errorQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { ReportError(); }, Qt::QueuedConnection);
  }
}

void TextArea::ReportError() {
  errorQueued_ = false;
  // The text may have been replaced meanwhile; only a failure of the text now shown counts.
  if (!state_.failed || errorReported_) return;
  // Set before the callback, so that a Refresh that runs while the error is being shown does not
  // queue a second report.
  errorReported_ = true;
  if (onLoadError) onLoadError(state_.error.value_or(platform::FileReadError(text::String())));
}

void TextArea::SetByteColumns(bool on) {
  if (on == byteColumns_) return;
  byteColumns_ = on;
  layouts_.clear();
  viewport()->update();
  NotifySight();
}

// Takes the sizes that scrolling and placing divide by, hence the minimum of 1. columns_ was built
// for the old font, and Decode builds it again when needed. Cached layouts are left to the caller,
// as changeEvent does.
void TextArea::MeasureFont() {
  const QFontMetricsF fm(font());
  lineHeight_ = std::max(1, QFontMetrics(font()).lineSpacing());
  charWidth_ = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('0')));
  columns_.reset();
}

// Counts rows that fit whole. The minimum of 1 is applied before the cast, since a negative height
// would become a huge unsigned number.
std::uint64_t TextArea::VisibleRows() const {
  return static_cast<std::uint64_t>(std::max(1, (viewport()->height() - kTextMargin) / lineHeight_));
}

std::uint64_t TextArea::FirstRow() const {
  return static_cast<std::uint64_t>(verticalScrollBar()->value()) * rowsPerStep_;
}

double TextArea::HorizontalOffset() const {
  return static_cast<double>(horizontalScrollBar()->value()) * static_cast<double>(pixelsPerStep_);
}

// The rows the vertical bar should cover. While loading they are estimated from the rows per byte
// so far: 1,000 rows in the first 50,000 bytes of 1,000,000 give 20,000. The estimate never falls
// below the rows already counted.
std::uint64_t TextArea::BarRows() const {
  if (!state_.loading || state_.known.value == 0 || state_.size.value <= state_.known.value) return state_.rows.value;
  const long double density = static_cast<long double>(state_.rows.value) / state_.known.value;
  return std::max(state_.rows.value, static_cast<std::uint64_t>(density * state_.size.value));
}

std::uint64_t TextArea::TopRow() const { return jumpTop_ ? kJumpRows : FirstRow(); }

// Gives the bytes of up to `count` rows, by counted number or, from kJumpRows up, by place within
// the jump. For kJumpRows + 5 and one row it reads six rows near the offset and drops five. The
// result may be shorter than asked, or empty.
std::vector<textfile::RowSpan> TextArea::SpansOf(std::uint64_t first, std::uint64_t count) const {
  if (first < kJumpRows) return buffer_.Rows(textfile::RowNumber(first), textfile::RowCount(count));
  if (!jumpTop_) return {};
  const std::uint64_t skip = first - kJumpRows;
  // A jump to the end asks for a viewful whatever the caller wants, so that painting and PlaceAt
  // index the same list of rows.
  std::vector<textfile::RowSpan> rows = buffer_.RowsNear(
      textfile::ByteOffset(*jumpTop_), textfile::RowCount(*jumpTop_ == kJumpEnd ? VisibleRows() : skip + count));
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(skip, rows.size())));
  if (rows.size() > count) rows.resize(count);
  return rows;
}

// Decides from the bar's position whether the view shows counted rows or a jump. With the first
// row at 10,000 of an estimated 20,000 in a text of 1,000,000 bytes, the jump goes to byte
// 500,000.
void TextArea::UpdateJump() {
  const bool was = jumpTop_.has_value();
  jumpTop_.reset();
  QScrollBar* v = verticalScrollBar();
  // The top rows are always counted: a jump is a place below them that the count has not reached.
  if (state_.loading && FirstRow() > 0 && FirstRow() + VisibleRows() > state_.rows.value) {
    // The bottom of the bar means the end of the text, wherever the estimate puts it, so it gets
    // its own value rather than an offset.
    if (v->value() == v->maximum())
      jumpTop_ = kJumpEnd;
    else
      jumpTop_ = static_cast<std::uint64_t>(static_cast<long double>(FirstRow()) / BarRows() * state_.size.value);
  }
  // The keys from kJumpRows up now name other rows, or none, so their layouts must not be found
  // again.
  if (was || jumpTop_) layouts_.erase(layouts_.lower_bound(Key{kJumpRows, 0}), layouts_.end());
}

// Moves the bar for the view itself. settingBar_ keeps scrollContentsBy from calling UpdateJump,
// which would replace the jump by one worked out from the rounded bar position.
void TextArea::SetBarValue(std::uint64_t row) {
  settingBar_ = true;
  verticalScrollBar()->setValue(static_cast<int>(std::min<std::uint64_t>(row / rowsPerStep_, INT_MAX)));
  settingBar_ = false;
}

void TextArea::UpdateScrollBars() {
  // A range that shrinks moves the bar: not a move of the user.
  settingBar_ = true;
  const std::uint64_t visible = VisibleRows();
  const std::uint64_t rows = BarRows();
  // Unsigned, so a text shorter than the view needs the test to avoid wrapping round.
  const std::uint64_t hidden = rows > visible ? rows - visible : 0;
  // One row a step until the hidden rows reach 2^30. With 3,000,000,000 hidden rows, the division
  // gives 2 and a step is 3 rows, which makes a range of 1,000,000,000.
  rowsPerStep_ = hidden / kMaxBarSteps + 1;
  QScrollBar* v = verticalScrollBar();
  // Rounded up, so that the last step still reaches the last rows.
  v->setRange(0, static_cast<int>((hidden + rowsPerStep_ - 1) / rowsPerStep_));
  v->setPageStep(static_cast<int>(std::max<std::uint64_t>(1, visible / rowsPerStep_)));
  v->setSingleStep(1);
  // Bytes are the estimate of a row's width: one column each in CP932, at most one in UTF-8.
  const double content =
      std::max(static_cast<double>(state_.longestRow.value) * charWidth_, static_cast<double>(widest_)) + 2 * kTextMargin;
  const double hiddenWidth = std::max(0.0, content - viewport()->width());
  pixelsPerStep_ = static_cast<std::uint64_t>(hiddenWidth / kMaxBarSteps) + 1;
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, static_cast<int>(std::ceil(hiddenWidth / static_cast<double>(pixelsPerStep_))));
  h->setPageStep(std::max(1, static_cast<int>(viewport()->width() / pixelsPerStep_)));
  h->setSingleStep(std::max(1, static_cast<int>(charWidth_ / static_cast<double>(pixelsPerStep_))));
  settingBar_ = false;
}

// Turns bytes into the text that is laid out. `marks` is filled only for CP932 with byte columns
// on, and left as it was otherwise.
QString TextArea::Decode(std::string_view bytes, std::vector<int>* marks) const {
  if (byteColumns_ && state_.encoding == textfile::TextEncoding::Cp932) {
    if (!columns_) columns_.emplace(font());
    std::vector<int> unused;
    return columns_->Decode(bytes, marks ? *marks : unused);
  }
  return DecodeRow(bytes, state_.encoding);
}

// At least 1, even for an empty row, so callers may subtract 1 to get the last piece.
std::uint64_t TextArea::PieceCount(const textfile::RowSpan& row) {
  const std::uint64_t size = row.Size().value;
  return size <= kWholeRowBytes ? 1 : (size + kPieceBytes - 1) / kPieceBytes;
}

// Cuts a long row every kPieceBytes, with each cut moved to the start of a character. One function
// gives the end of a piece and the start of the next, so pieces neither overlap nor leave a gap. A
// piece number too large, such as UINT64_MAX, means the last.
textfile::RowSpan TextArea::PieceBytes(const textfile::RowSpan& row, std::uint64_t piece) const {
  const std::uint64_t pieces = PieceCount(row);
  if (pieces == 1) return row;
  piece = std::min(piece, pieces - 1);
  const auto at = [&](std::uint64_t k) {
    if (k == 0) return row.begin;
    if (k == pieces) return row.end;
    return buffer_.CharStart(row, row.begin + textfile::ByteCount(k * kPieceBytes), state_.encoding);
  };
  return {at(piece), at(piece + 1)};
}

// Finds or makes the layout of a piece. A cached one is returned without a look at `bytes`, so
// stale entries must be erased beforehand. The reference stays good while other layouts are added,
// as the map holds pointers, but not once its own entry is erased.
QTextLayout& TextArea::LayoutOf(std::uint64_t row, std::uint64_t piece, const textfile::RowSpan& bytes) {
  auto& slot = layouts_[Key{row, piece}];
  if (!slot) {
    std::vector<int> marks;
    slot = std::make_unique<QTextLayout>(Decode(buffer_.Bytes(bytes.begin, bytes.end), &marks), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    slot->setTextOption(option);
    slot->setCacheEnabled(true);
    // Marks stand for bytes, not characters: drawn dimmer than the text.
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat dim;
    dim.setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    for (int m : marks) formats.push_back({m, 1, dim});
    slot->setFormats(formats);
    slot->beginLayout();
    QTextLine line = slot->createLine();
    // Far wider than a piece should need, so that its whole text stays on the one line that Width
    // and the drawing use.
    if (line.isValid()) line.setLineWidth(INT_MAX / 4);
    slot->endLayout();
  }
  return *slot;
}

// Lays out the pieces of a row that meet the view and gives each its x in the viewport. The
// pointers returned belong to layouts_ and last until it is trimmed or cleared.
std::vector<TextArea::Drawn> TextArea::InSight(std::uint64_t row, const textfile::RowSpan& span) {
  std::vector<Drawn> drawn;
  const std::uint64_t pieces = PieceCount(span);
  const double offset = HorizontalOffset();
  std::uint64_t piece = 0;
  double x = kTextMargin - offset;
  if (pieces > 1) {
    // The scroll position falls in the place that piece's bytes take at one column a byte; the
    // piece is moved across the view in proportion, so that scrolling is smooth even where its
    // characters are wider or narrower than that.
    const double slot = static_cast<double>(kPieceBytes) * charWidth_;
    // If a piece were 4,000 bytes and a character 8 pixels, a slot would be 32,000 pixels. An
    // offset of 80,000 would then fall in piece 2, half way through, and half of that piece's real
    // width would lie left of the margin.
    piece = std::min(pieces - 1, static_cast<std::uint64_t>(offset / slot));
    // The last piece may be shorter than the others; its own length lets `part` run over the whole
    // of it.
    const double bytes = static_cast<double>(std::min(kPieceBytes, span.Size().value - piece * kPieceBytes));
    const double part = std::clamp((offset - static_cast<double>(piece) * slot) / (bytes * charWidth_), 0.0, 1.0);
    QTextLayout& first = LayoutOf(row, piece, PieceBytes(span, piece));
    x = kTextMargin - part * Width(first);
  }
  for (; piece < pieces; ++piece) {
    QTextLayout& layout = LayoutOf(row, piece, PieceBytes(span, piece));
    drawn.push_back({piece, x, &layout});
    // Only rows laid out whole have a known full width; longer rows count in the scroll range by
    // their bytes. paintEvent checks widest_ afterwards and widens the range.
    if (pieces == 1) widest_ = std::max(widest_, static_cast<int>(Width(layout)) + 1);
    x += Width(layout);
    if (x > viewport()->width()) break;
  }
  return drawn;
}

void TextArea::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const std::uint64_t first = TopRow();
  // Two more than fit whole, for the rows cut off at the bottom edge.
  const std::uint64_t count = static_cast<std::uint64_t>(viewport()->height() / lineHeight_) + 2;
  const std::vector<textfile::RowSpan> spans = SpansOf(first, count);

  // The caret may lie before the anchor; this puts the two ends in reading order.
  const auto [from, to] = std::minmax(anchor_, cursor_);
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  QTextCharFormat marked;
  marked.setBackground(kMarkColor);
  painter.setPen(palette().color(QPalette::Text));
  // The pieces painted this time, which the trimming below keeps. It starts only when the cache is
  // well past them: with 50 in sight, at more than 264 layouts.
  std::set<Key> inSight;
  for (std::uint64_t i = 0; i < spans.size(); ++i) {
    const std::uint64_t row = first + i;
    for (const Drawn& d : InSight(row, spans[i])) {
      inSight.insert(Key{row, d.piece});
      QList<QTextLayout::FormatRange> ranges;
      const Key key{row, d.piece};
      for (const Mark& mark : marks_)
        if (mark.row == row)
          if (const auto columns = MarkColumns(PieceBytes(spans[i], d.piece), mark.bytes))
            ranges.push_back({columns->first, columns->second - columns->first, marked});
      if (from != to && key >= Key{from.row, from.piece} && key <= Key{to.row, to.piece}) {
        const int begin = key == Key{from.row, from.piece} ? from.column : 0;
        // A selection that goes on past this piece covers it to its end. The UINT64_MAX of
        // SelectAll equals no drawn piece, so the last piece takes this way too.
        const int end = key == Key{to.row, to.piece} ? to.column : static_cast<int>(d.layout->text().size()) + 1;
        ranges.push_back({begin, end - begin, selected});
      }
      const QPointF at(d.x, kTextMargin + static_cast<qreal>(i) * lineHeight_);
      d.layout->draw(&painter, at, ranges);
      // The caret only while the view has focus: without it the view looks as designed.
      if (hasFocus() && row == cursor_.row && d.piece == std::min(cursor_.piece, PieceCount(spans[i]) - 1))
        d.layout->drawCursor(&painter, at, std::min(cursor_.column, static_cast<int>(d.layout->text().size())));
    }
  }
  // What went out of sight is laid out again when it comes back.
  if (layouts_.size() > 4 * inSight.size() + 64)
    for (auto it = layouts_.begin(); it != layouts_.end();)
      it = inSight.count(it->first) ? std::next(it) : layouts_.erase(it);
  // A row wider than the estimate widens the scroll range.
  if (horizontalScrollBar()->maximum() * static_cast<double>(pixelsPerStep_) < widest_ + 2 * kTextMargin - viewport()->width())
    UpdateScrollBars();
}

void TextArea::SetMarks(const std::vector<textfile::RowSpan>& ranges, bool reveal) {
  if (marks_.empty() && ranges.empty()) return;
  // Only the rows that lose or gain a mark are drawn again, as the mark moves several times a
  // second for minutes on end.
  const auto redraw = [this] {
    // Tested against the first row before subtracting, as the numbers are unsigned. `<=` takes in
    // the row cut off at the bottom.
    const std::uint64_t first = FirstRow();
    for (const Mark& mark : marks_)
      if (mark.row >= first && mark.row - first <= VisibleRows())
        viewport()->update(0, kTextMargin + static_cast<int>(mark.row - first) * lineHeight_, viewport()->width(),
                           lineHeight_);
  };
  // Once with the old marks, for the rows that lose theirs, and again below with the new ones.
  redraw();
  marks_.clear();
  // A range is kept under the row it begins in and drawn on that row alone. Empty ranges, and
  // those whose row the buffer cannot give, are left out.
  for (const textfile::RowSpan& range : ranges)
    if (const std::optional<textfile::RowNumber> row = buffer_.RowOf(range.begin); row && range.end > range.begin)
      marks_.push_back({row->value, range});
  // Done before the second redraw, which works out its positions from the row now at the top.
  if (reveal && !marks_.empty()) Reveal(marks_.front());
  redraw();
}

// Turns the part of a mark that lies in `bytes` into columns of the decoded text, the second one
// exclusive; nullopt when they do not meet. For a mark on the middle byte of a three-byte UTF-8
// character that opens the piece, the range grows to bytes 0 to 3, which is columns 0 to 1.
std::optional<std::pair<int, int>> TextArea::MarkColumns(const textfile::RowSpan& bytes,
                                                         const textfile::RowSpan& mark) const {
  textfile::ByteOffset begin = std::max(mark.begin, bytes.begin);
  const textfile::ByteOffset end = std::min(mark.end, bytes.end);
  if (begin >= end) return std::nullopt;
  // From the start of the character that holds the first byte to the end of the one that holds
  // the last.
  for (int back = 0; back < kMaxCharBytes && textfile::ByteCount(back) <= begin - bytes.begin; ++back) {
    const textfile::ByteOffset start = buffer_.CharStart(bytes, begin - textfile::ByteCount(back), state_.encoding);
    // A start behind the byte belongs to the next character, so the search goes on one byte
    // further back.
    if (start <= begin) {
      begin = start;
      break;
    }
  }
  const textfile::ByteOffset stop = buffer_.CharStart(bytes, end, state_.encoding);
  // A column is the length of the text decoded before it, which counts as the layout does, in
  // UTF-16 units. Both cuts therefore have to lie between characters.
  const int first = static_cast<int>(Decode(buffer_.Bytes(bytes.begin, begin)).size());
  const int last = static_cast<int>(Decode(buffer_.Bytes(bytes.begin, stop)).size());
  if (last <= first) return std::nullopt;
  return std::pair{first, last};
}

// Scrolls only as far as the mark is out of sight, so a mark that moves within the view leaves it
// still.
void TextArea::Reveal(const Mark& mark) {
  const std::uint64_t first = FirstRow();
  const std::uint64_t visible = VisibleRows();
  if (mark.row < first || mark.row >= first + visible) {
    // Puts the row a third of the way down, with some text before it: with 30 rows visible, row
    // 100 brings row 90 to the top.
    const std::uint64_t top = mark.row > visible / 3 ? mark.row - visible / 3 : 0;
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::uint64_t>(top / rowsPerStep_, INT_MAX)));
  }
  const std::vector<textfile::RowSpan> spans = buffer_.Rows(textfile::RowNumber(mark.row), textfile::RowCount(1));
  if (spans.empty()) return;
  // Where the mark is across the row: as laid out for a row laid out whole, else at one column
  // a byte, as the pieces are placed.
  double x = static_cast<double>((std::max(mark.bytes.begin, spans[0].begin) - spans[0].begin).value) * charWidth_;
  if (PieceCount(spans[0]) == 1) {
    const std::optional<std::pair<int, int>> columns = MarkColumns(spans[0], mark.bytes);
    QTextLayout& layout = LayoutOf(mark.row, 0, spans[0]);
    if (columns && layout.lineCount()) x = layout.lineAt(0).cursorToX(columns->first);
  }
  const double width = std::max(1, viewport()->width() - 2 * kTextMargin);
  const double offset = HorizontalOffset();
  // Asks for two characters' width at the mark's start to be in view; otherwise the start goes a
  // third of the way across.
  if (x < offset || x + 2 * charWidth_ > offset + width) {
    const double to = std::max(0.0, x - width / 3) / static_cast<double>(pixelsPerStep_);
    horizontalScrollBar()->setValue(static_cast<int>(std::min<double>(to, INT_MAX)));
  }
}

// Joins the marked text of all marks in their order, with nothing between them. It is taken from
// the layouts, so it is the text as drawn.
QString TextArea::MarkedText() {
  QString out;
  for (const Mark& mark : marks_) {
    const std::vector<textfile::RowSpan> spans = buffer_.Rows(textfile::RowNumber(mark.row), textfile::RowCount(1));
    if (spans.empty()) continue;
    for (std::uint64_t piece = 0; piece < PieceCount(spans[0]); ++piece) {
      const textfile::RowSpan bytes = PieceBytes(spans[0], piece);
      if (const std::optional<std::pair<int, int>> columns = MarkColumns(bytes, mark.bytes))
        out += LayoutOf(mark.row, piece, bytes).text().mid(columns->first, columns->second - columns->first);
    }
  }
  return out;
}

void TextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The rows that fit and the hidden width both depend on the viewport's size.
  UpdateScrollBars();
  NotifySight();
}

void TextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    layouts_.clear();
    // Measured in pixels of the old font; painting finds it anew.
    widest_ = 0;
    UpdateScrollBars();
    viewport()->update();
    NotifySight();
  }
}

// Repaints the whole viewport rather than shifting its pixels. A jump is worked out again only
// when the bar was not moved by the view itself.
void TextArea::scrollContentsBy(int, int) {
  if (!settingBar_) UpdateJump();
  viewport()->update();
  NotifySight();
}

void TextArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Finds the row, piece and column nearest to a point in the viewport. Points above the text count
// as the first row shown, and points below the last counted row as that row. In a jump, a point
// below the rows found gives column 0.
TextArea::Place TextArea::PlaceAt(QPoint point) {
  if (state_.rows.value == 0) return {};
  const int y = std::max(0, point.y() - kTextMargin);
  const std::uint64_t below = static_cast<std::uint64_t>(y / lineHeight_);
  const std::uint64_t row = jumpTop_ ? kJumpRows + below : std::min(FirstRow() + below, state_.rows.value - 1);
  const std::vector<textfile::RowSpan> spans = SpansOf(row, 1);
  if (spans.empty()) return {row, 0, 0};
  const std::vector<Drawn> drawn = InSight(row, spans[0]);
  if (drawn.empty()) return {row, 0, 0};
  // The piece under the point, or the nearest one drawn.
  const Drawn* at = &drawn.front();
  for (const Drawn& d : drawn)
    if (d.x <= point.x()) at = &d;
  if (at->layout->lineCount() == 0) return {row, at->piece, 0};
  return {row, at->piece, at->layout->lineAt(0).xToCursor(point.x() - at->x)};
}

void TextArea::mousePressEvent(QMouseEvent* event) {
  // Other buttons leave the caret and selection alone, so the context menu can still copy what was
  // selected.
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  cursor_ = PlaceAt(event->position().toPoint());
  // With Shift the anchor stays, and the click extends the selection.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  viewport()->update();
  NotifyCaret();
  if (onUserMove) onUserMove();
}

void TextArea::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  // Dragging past an edge scrolls a row or a character at a time.
  if (at.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (at.y() > viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (at.x() < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (at.x() > viewport()->width()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Taken after the scrolling, so that the selection reaches the row that has just come under the
  // pointer.
  cursor_ = PlaceAt(at);
  viewport()->update();
}

void TextArea::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) return Copy();
  if (event == QKeySequence::SelectAll) return SelectAll();
  if (MoveCaret(event)) return;
  QAbstractScrollArea::keyPressEvent(event);
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QString::fromUtf8("コピー(&C)"), [this] { Copy(); });
  copy->setEnabled(anchor_ != cursor_);
  menu.addAction(QString::fromUtf8("すべて選択(&A)"), [this] { SelectAll(); });
  menu.exec(event->globalPos());
}

// Takes in the rows known at this moment; rows that are read later do not join the selection.
void TextArea::SelectAll() {
  if (state_.rows.value == 0) return;
  anchor_ = Place{};
  cursor_ = Place{state_.rows.value - 1, UINT64_MAX, INT_MAX};
  viewport()->update();
}

// Returns an empty string when nothing is selected and nullopt when the selection is over
// kCopyLimit, so a caller can tell the two apart.
std::optional<QString> TextArea::SelectedText() const {
  const auto range = std::minmax(anchor_, cursor_);
  const Place& from = range.first;
  const Place& to = range.second;
  QString out;
  if (from == to) return out;
  const std::vector<textfile::RowSpan> ends = buffer_.Rows(textfile::RowNumber(to.row), textfile::RowCount(1));
  const std::vector<textfile::RowSpan> starts = buffer_.Rows(textfile::RowNumber(from.row), textfile::RowCount(1));
  if (ends.empty() || starts.empty()) return out;
  // Measured in bytes before anything is decoded. The pieces at both ends count whole, so the
  // limit can be met by slightly less selected text.
  if (PieceBytes(ends[0], to.piece).end - PieceBytes(starts[0], from.piece).begin > kCopyLimit) return std::nullopt;
  // Fetches the rows in batches so that their list stays small. Rows 10 to 5,000 take two: 4,096
  // rows from row 10, then the remaining 895 from row 4,106.
  for (std::uint64_t batch = from.row; batch <= to.row; batch += kRowsPerBatch) {
    const std::vector<textfile::RowSpan> spans =
        buffer_.Rows(textfile::RowNumber(batch), textfile::RowCount(std::min(kRowsPerBatch, to.row - batch + 1)));
    for (std::uint64_t i = 0; i < spans.size(); ++i) {
      const std::uint64_t row = batch + i;
      const std::uint64_t last = PieceCount(spans[i]) - 1;
      const std::uint64_t firstPiece = row == from.row ? std::min(from.piece, last) : 0;
      const std::uint64_t lastPiece = row == to.row ? std::min(to.piece, last) : last;
      for (std::uint64_t piece = firstPiece; piece <= lastPiece; ++piece) {
        const textfile::RowSpan bytes = PieceBytes(spans[i], piece);
        const QString text = Decode(buffer_.Bytes(bytes.begin, bytes.end));
        const bool isFrom = row == from.row && piece == from.piece;
        // False for the UINT64_MAX piece of SelectAll, and the last piece is then taken to its
        // end.
        const bool isTo = row == to.row && piece == to.piece;
        const int size = static_cast<int>(text.size());
        const int begin = isFrom ? std::min(from.column, size) : 0;
        const int end = isTo ? std::min(to.column, size) : size;
        out += text.mid(begin, std::max(0, end - begin));
      }
      // Goes between rows only, so a selection within one row gets no line feed.
      if (row != to.row) out += QLatin1Char('\n');
    }
  }
  return out;
}

void TextArea::Copy() const {
  // Without a selection the clipboard keeps what it holds.
  if (anchor_ == cursor_) return;
  // A selection too large for the clipboard is refused whole rather than copied in part.
  if (const std::optional<QString> text = SelectedText())
    QApplication::clipboard()->setText(*text);
  else
    QApplication::beep();
}

}  // namespace ui::detail
