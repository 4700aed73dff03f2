#pragma once
// The menu bar of a form as lines of entries: the top-level entries fill as many lines as the
// window's width needs, so that every menu stays one click away in a narrow window. Each line
// is a menu bar of its own (drawing, accelerators, the open menu); this widget splits the
// entries between them and carries the mouse and the arrow keys from one line to the next.
#include <QWidget>
#include <vector>

class QMenu;
class QMenuBar;

namespace ui::detail {

class MenuBarLines : public QWidget {
 public:
  MenuBarLines();

  // The number of lines the entries take at `width` pixels (at least 1).
  int LineCount(int width) const;
  int LineHeight() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The lines as they are laid out now, the first one on top.
  std::vector<QMenuBar*> Lines() const;

 protected:
  bool event(QEvent* e) override;
  void actionEvent(QActionEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The visible entries of each line at `width`.
  std::vector<std::vector<QAction*>> Split(int width) const;
  int EntryWidth(QAction* action) const;
  void Distribute();
  // Where `action` stands now: its line and its place in that line; {-1, -1} when hidden.
  std::pair<int, int> PlaceOf(const QAction* action) const;
  QAction* TopActionOf(const QMenu* menu) const;
  // Closes `open` and opens `target`'s menu in its line; `byKey` also selects its first entry.
  void SwitchTo(QMenu* open, QAction* target, bool byKey);

  std::vector<QMenuBar*> bars_;  // at least one; the first also measures the entries
  std::vector<std::vector<QAction*>> lines_;
};

}  // namespace ui::detail
