#pragma once
// The read-only face of a text view: it shows a text of any size by laying out only the rows in
// sight, from the bytes that its buffer holds once. The vertical scroll bar counts rows, the
// horizontal one pixels. The user can select with the mouse, select all and copy.
#include <QAbstractScrollArea>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/ui/TextBuffer.h"

class QTextLayout;

namespace ui::detail {

class TextArea : public QAbstractScrollArea {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  ~TextArea() override;

  TextBuffer& Buffer() { return buffer_; }
  // Shows the buffer's contents anew, from the top; call after replacing them.
  void Reset();
  // Takes in what the buffer has read since (also called by itself as the read goes on).
  void Refresh();
  // Runs on the UI thread when the background read of a file fails.
  std::function<void(const platform::Error&)> onLoadError;

  // The row shown at the top.
  std::uint64_t FirstRow() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A place in the text: a row and a position in its shown characters (UTF-16 units).
  struct Place {
    std::uint64_t row = 0;
    int column = 0;
    auto operator<=>(const Place&) const = default;
  };

  void UpdateScrollBars();
  void MeasureFont();
  QString Decode(std::string_view bytes) const;
  QTextLayout& LayoutOf(std::uint64_t row, const QString& text);
  QTextLayout* LayoutOf(std::uint64_t row);
  Place PlaceAt(QPoint point);
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;
  std::uint64_t VisibleRows() const;

  TextBuffer buffer_;
  std::atomic<bool> refreshPending_{false};
  TextBuffer::State state_;
  bool errorReported_ = false;
  std::unordered_map<std::uint64_t, std::unique_ptr<QTextLayout>> layouts_;
  std::uint64_t rowsPerStep_ = 1;  // rows per step of the vertical bar, for texts of 2^30 rows
  int lineHeight_ = 1;
  int charWidth_ = 1;
  int widest_ = 0;  // the widest row laid out so far, in pixels
  Place anchor_, cursor_;
};

}  // namespace ui::detail
