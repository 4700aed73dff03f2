/*
 * Shows text that another thread may still be reading in, and lays out only the rows near sight.
 * The buffer's callback queues a Refresh, which copies the buffer's state into state_ and sets the
 * scroll bars from it; painting, hit testing and copying then fetch bytes from the buffer by row
 * number. Layouts are cached by row and dropped when the encoding, the font or the whole text
 * changes. The selection runs between anchor_ and cursor_, in either order.
 */
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <vector>

namespace ui::detail {
namespace {

constexpr int kMargin = 4;                      // around the text, as in the editable view
constexpr std::uint64_t kMaxBarSteps = 1u << 30;  // the scroll bar's range is an int

}  // namespace

// On the reading thread the callback touches nothing but the flag and Qt's event queue; Refresh
// itself runs on the widget's thread.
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
}

// The buffer's callback uses this widget, so the buffer is cleared while all the members still
// exist.
TextArea::~TextArea() { buffer_.Clear(); }

// Prepares the view for a new text. Layouts are keyed by row number alone, so old ones would
// otherwise be drawn for the new rows, and clearing errorReported_ lets the next load error be
// told.
void TextArea::Reset() {
  layouts_.clear();
  widest_ = 0;
  anchor_ = cursor_ = Place{};
  errorReported_ = false;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  Refresh();
}

void TextArea::Refresh() {
  // Cleared before the snapshot: a change that comes after the snapshot then queues another
  // refresh. Clearing it afterwards could lose that change.
  refreshPending_ = false;
  const TextBuffer::State state = buffer_.Snapshot();
  // Rows keep their bytes as the read goes on; only a change of encoding changes their text.
  if (state.encoding != state_.encoding) layouts_.clear();
  state_ = state;
  UpdateScrollBars();
  viewport()->update();
  // The state stays in error over later refreshes, so the flag limits the call to one per text. It
  // comes last, when the view is already up to date.
  if (state_.error && !errorReported_) {
    errorReported_ = true;
    if (onLoadError) onLoadError(*state_.error);
  }
}

void TextArea::MeasureFont() {
  const QFontMetrics fm(font());
  // At least 1, because row numbers are found by dividing by the line height.
  lineHeight_ = std::max(1, fm.lineSpacing());
  charWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
}

// Rows that fit whole, at least one: a viewport 104 high with lines of 20 gives (104 - 4) / 20 =
// 5.
std::uint64_t TextArea::VisibleRows() const {
  return static_cast<std::uint64_t>(std::max(1, (viewport()->height() - kMargin) / lineHeight_));
}

std::uint64_t TextArea::FirstRow() const {
  return static_cast<std::uint64_t>(verticalScrollBar()->value()) * rowsPerStep_;
}

void TextArea::UpdateScrollBars() {
  const std::uint64_t visible = VisibleRows();
  const std::uint64_t hidden = state_.rows > visible ? state_.rows - visible : 0;
  // Very long texts move several rows per step to keep the range within an int. With 3,000,000,000
  // hidden rows, 3,000,000,000 / 2^30 + 1 = 3 rows per step and a range of 1,000,000,000; below
  // 2^30 hidden rows a step is one row. The range is rounded up so that the last rows stay
  // reachable.
  rowsPerStep_ = hidden / kMaxBarSteps + 1;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, static_cast<int>((hidden + rowsPerStep_ - 1) / rowsPerStep_));
  v->setPageStep(static_cast<int>(std::max<std::uint64_t>(1, visible / rowsPerStep_)));
  v->setSingleStep(1);
  // Bytes are the estimate of a row's width: one cell each in CP932, at most one in UTF-8.
  const std::uint64_t estimate = std::min<std::uint64_t>(state_.longestRow * charWidth_, INT_MAX / 2);
  const int content = std::max(static_cast<int>(estimate), widest_) + 2 * kMargin;
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, content - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(charWidth_);
}

// Uses the encoding of the last snapshot, which is why Refresh drops the layouts when that
// changes.
QString TextArea::Decode(std::string_view bytes) const {
  if (state_.encoding == TextEncoding::Utf8)
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromStdString(text::ToUtf8(bytes));
}

// Returns the cached layout, or makes one from `text`; for a cached row `text` is ignored. Each
// new layout may raise widest_, which shrinks only on Reset or a font change.
QTextLayout& TextArea::LayoutOf(std::uint64_t row, const QString& text) {
  auto& slot = layouts_[row];
  if (!slot) {
    slot = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    slot->setTextOption(option);
    slot->setCacheEnabled(true);
    slot->beginLayout();
    QTextLine line = slot->createLine();
    if (line.isValid()) line.setLineWidth(INT_MAX / 4);
    slot->endLayout();
    // The 1 makes up for the fraction cut off: a natural width of 80.4 counts as 81.
    if (line.isValid()) widest_ = std::max(widest_, static_cast<int>(line.naturalTextWidth()) + 1);
  }
  return *slot;
}

// Serves rows that may not have been painted yet. The callback only decodes, and the layout is
// made once ForRows has returned; a row the buffer does not have gives nullptr.
QTextLayout* TextArea::LayoutOf(std::uint64_t row) {
  if (auto it = layouts_.find(row); it != layouts_.end()) return it->second.get();
  QTextLayout* found = nullptr;
  QString text;
  bool have = false;
  buffer_.ForRows(row, 1, [&](std::uint64_t, std::string_view bytes, bool) {
    text = Decode(bytes);
    have = true;
  });
  if (have) found = &LayoutOf(row, text);
  return found;
}

// Lays out the rows in sight that have no layout yet, drops distant layouts, then draws. With
// first = 100 and count = 30, rows 70 to 160 are kept. The test adds to the row instead of
// subtracting from `first`, as unsigned numbers would wrap near the top of the text.
void TextArea::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const std::uint64_t first = FirstRow();
  // Two rows more than the whole ones, for those cut off at the edges: a height of 110 with lines
  // of 20 gives 7.
  const std::uint64_t count = static_cast<std::uint64_t>(viewport()->height() / lineHeight_) + 2;
  // Decoded under the buffer's lock, laid out after it.
  std::vector<std::pair<std::uint64_t, QString>> fresh;
  buffer_.ForRows(first, count, [&](std::uint64_t row, std::string_view bytes, bool) {
    if (!layouts_.count(row)) fresh.emplace_back(row, Decode(bytes));
  });
  for (auto& [row, text] : fresh) LayoutOf(row, text);
  // Rows far from sight are laid out again when they come back.
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = it->first + count < first || it->first > first + 2 * count ? layouts_.erase(it) : std::next(it);

  const auto [from, to] = std::minmax(anchor_, cursor_);
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  painter.setPen(palette().color(QPalette::Text));
  const qreal x = kMargin - horizontalScrollBar()->value();
  for (std::uint64_t row = first; row < first + count && row < state_.rows; ++row) {
    auto it = layouts_.find(row);
    if (it == layouts_.end()) continue;
    QTextLayout& layout = *it->second;
    QList<QTextLayout::FormatRange> ranges;
    // A selection from row 2, column 3 to row 4, column 5 marks row 2 from column 3, all of row 3,
    // and row 4 up to column 5.
    if (from != to && row >= from.row && row <= to.row) {
      const int begin = row == from.row ? from.column : 0;
      const int end = row == to.row ? to.column : static_cast<int>(layout.text().size()) + 1;
      ranges.push_back({begin, end - begin, selected});
    }
    layout.draw(&painter, QPointF(x, kMargin + static_cast<qreal>(row - first) * lineHeight_), ranges);
  }
  // A row wider than the estimate widens the scroll range.
  if (horizontalScrollBar()->maximum() < widest_ + 2 * kMargin - viewport()->width()) UpdateScrollBars();
}

void TextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    // Layouts and widest_ were measured in the old font, so both go before the scroll range is
    // worked out again.
    layouts_.clear();
    widest_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

// The deltas are in scroll bar steps, and a vertical step is one row or more, not a pixel, so the
// view is repainted instead of shifted.
void TextArea::scrollContentsBy(int, int) { viewport()->update(); }

// Turns a viewport point into a row and column, undoing the margin and scroll offset that painting
// adds. With lines of 20, y = 50 gives (50 - 4) / 20 = 2 rows below the first. Points above the
// text fall on the first row in sight, points below it on the last row; an empty text gives the
// default place.
TextArea::Place TextArea::PlaceAt(QPoint point) {
  if (state_.rows == 0) return {};
  const int y = std::max(0, point.y() - kMargin);
  const std::uint64_t row = std::min(FirstRow() + static_cast<std::uint64_t>(y / lineHeight_), state_.rows - 1);
  QTextLayout* layout = LayoutOf(row);
  if (!layout || layout->lineCount() == 0) return {row, 0};
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  return {row, layout->lineAt(0).xToCursor(x)};
}

void TextArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  cursor_ = PlaceAt(event->position().toPoint());
  // With Shift the anchor stays, so the click extends the selection from where it began.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  viewport()->update();
}

void TextArea::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  // Dragging past an edge scrolls a row or a character at a time.
  if (at.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (at.y() > viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (at.x() < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (at.x() > viewport()->width()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Taken after scrolling, so the selection reaches the row or character that has just come into
  // sight.
  cursor_ = PlaceAt(at);
  viewport()->update();
}

// The start and end keys move only the view and leave the selection alone. Keys not handled here
// go to the base class.
void TextArea::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) return Copy();
  if (event == QKeySequence::SelectAll) return SelectAll();
  if (event == QKeySequence::MoveToStartOfDocument) return verticalScrollBar()->setValue(0);
  if (event == QKeySequence::MoveToEndOfDocument) return verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  if (event == QKeySequence::MoveToStartOfLine) return horizontalScrollBar()->setValue(0);
  if (event == QKeySequence::MoveToEndOfLine)
    return horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
  QAbstractScrollArea::keyPressEvent(event);
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QString::fromUtf8("コピー(&C)"), [this] { Copy(); });
  copy->setEnabled(anchor_ != cursor_);
  menu.addAction(QString::fromUtf8("すべて選択(&A)"), [this] { SelectAll(); });
  menu.exec(event->globalPos());
}

void TextArea::SelectAll() {
  if (state_.rows == 0) return;
  anchor_ = Place{};
  // INT_MAX means the end of the row without looking up its length; SelectedText cuts it to the
  // text. Rows read in later are not part of the selection.
  cursor_ = Place{state_.rows - 1, INT_MAX};
  viewport()->update();
}

QString TextArea::SelectedText() const {
  // Named references, not a structured binding: the lambda below uses them, which clang 14
  // does not allow for bindings.
  const auto range = std::minmax(anchor_, cursor_);
  const Place& from = range.first;
  const Place& to = range.second;
  QString out;
  if (from == to) return out;
  // Decodes from the buffer, so rows never laid out are copied too. A row that does not end its
  // line is joined to the next: "ab", "cd" and "ef", where only "cd" ends a line, give "abcd", a
  // line break and "ef".
  buffer_.ForRows(from.row, to.row - from.row + 1, [&](std::uint64_t row, std::string_view bytes, bool endsLine) {
    const QString text = Decode(bytes);
    const int begin = row == from.row ? std::min(from.column, static_cast<int>(text.size())) : 0;
    const int end = row == to.row ? std::min(to.column, static_cast<int>(text.size())) : static_cast<int>(text.size());
    out += text.mid(begin, end - begin);
    if (row != to.row && endsLine) out += QLatin1Char('\n');
  });
  return out;
}

void TextArea::Copy() const {
  // With nothing selected, the clipboard keeps what it holds.
  if (anchor_ != cursor_) QApplication::clipboard()->setText(SelectedText());
}

}  // namespace ui::detail
