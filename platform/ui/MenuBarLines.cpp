#include "platform/ui/MenuBarLines.h"

#include <QActionEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <algorithm>

namespace ui::detail {

namespace {

bool Opens(const QAction* action) {
  return action && action->isVisible() && action->isEnabled() && action->menu() && !action->isSeparator();
}

}  // namespace

MenuBarLines::MenuBarLines() {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  bars_.push_back(new QMenuBar(this));
}

// The same measure as a menu bar's own layout: each entry as the style sizes it, the spacing
// between entries, the margins and the panel's frame on either side.
int MenuBarLines::EntryWidth(QAction* action) const {
  const QMenuBar* bar = bars_.front();
  QStyleOptionMenuItem opt;
  opt.initFrom(bar);
  opt.menuItemType = QStyleOptionMenuItem::Normal;
  opt.checkType = QStyleOptionMenuItem::NotCheckable;
  opt.text = action->text();
  opt.icon = action->icon();
  opt.fontMetrics = bar->fontMetrics();
  QSize size;
  if (!opt.icon.isNull()) {
    const int icon = bar->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, bar);
    size = QSize(icon, icon);
  } else if (!opt.text.isEmpty()) {
    size = bar->fontMetrics().size(Qt::TextShowMnemonic, opt.text);
  }
  return bar->style()->sizeFromContents(QStyle::CT_MenuBarItem, &opt, size, bar).width();
}

std::vector<std::vector<QAction*>> MenuBarLines::Split(int width) const {
  const QMenuBar* bar = bars_.front();
  const QStyle* style = bar->style();
  const int spacing = style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar);
  const int margin = style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar);
  const int frame = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar);
  const int start = frame + margin + spacing;
  std::vector<std::vector<QAction*>> lines(1);
  int x = start;
  for (QAction* action : actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const int w = EntryWidth(action);
    // An entry that does not fit after the others starts a new line; one that is wider than
    // the whole width stands alone on its line.
    if (!lines.back().empty() && x + w + frame > width) {
      lines.emplace_back();
      x = start;
    }
    lines.back().push_back(action);
    x += w + spacing;
  }
  return lines;
}

int MenuBarLines::LineCount(int width) const { return static_cast<int>(Split(width).size()); }

int MenuBarLines::LineHeight() const {
  // Every line holds entries of the same font, so the first line's height is every line's.
  return bars_.front()->sizeHint().height();
}

int MenuBarLines::heightForWidth(int width) const { return LineCount(width) * LineHeight(); }

QSize MenuBarLines::sizeHint() const {
  int total = 0;
  for (QAction* action : actions())
    if (action->isVisible() && !action->isSeparator()) total += EntryWidth(action);
  return {total, LineHeight()};
}

QSize MenuBarLines::minimumSizeHint() const {
  int widest = 0;
  for (QAction* action : actions())
    if (action->isVisible() && !action->isSeparator()) widest = std::max(widest, EntryWidth(action));
  return {widest, LineHeight()};
}

std::vector<QMenuBar*> MenuBarLines::Lines() const {
  return {bars_.begin(), bars_.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, lines_.size()))};
}

void MenuBarLines::actionEvent(QActionEvent* e) {
  if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionChanged) {
    if (QMenu* menu = e->action()->menu()) menu->installEventFilter(this);
  }
  if (e->type() == QEvent::ActionRemoved)
    for (QMenuBar* bar : bars_) bar->removeAction(e->action());
  updateGeometry();
  // A form fills its menu before it is shown, an entry and a caption at a time; the lines are
  // made when the bar is polished and shown, not again at each step.
  if (isVisible()) Distribute();
}

bool MenuBarLines::event(QEvent* e) {
  // Polished just before the window first lays itself out: the first line needs its entries by
  // then, since it gives every line its height.
  if (e->type() == QEvent::Polish) Distribute();
  return QWidget::event(e);
}

void MenuBarLines::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Distribute();
}

void MenuBarLines::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Distribute();
}

void MenuBarLines::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    updateGeometry();
    if (isVisible()) Distribute();
  }
}

void MenuBarLines::Distribute() {
  std::vector<std::vector<QAction*>> lines = Split(width());
  if (lines != lines_) {
    while (bars_.size() < lines.size()) bars_.push_back(new QMenuBar(this));
    for (std::size_t i = 0; i < bars_.size(); ++i) {
      const std::vector<QAction*> wanted = i < lines.size() ? lines[i] : std::vector<QAction*>();
      const QList<QAction*> has = bars_[i]->actions();
      if (std::equal(has.begin(), has.end(), wanted.begin(), wanted.end())) continue;
      for (QAction* action : has) bars_[i]->removeAction(action);
      bars_[i]->addActions(QList<QAction*>(wanted.begin(), wanted.end()));
    }
    lines_ = std::move(lines);
    // The window's layout asks again how high the lines are.
    updateGeometry();
  }
  const int h = LineHeight();
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const bool used = i < std::max<std::size_t>(1, lines_.size());
    bars_[i]->setGeometry(0, static_cast<int>(i) * h, width(), h);
    bars_[i]->setVisible(used);
  }
}

std::pair<int, int> MenuBarLines::PlaceOf(const QAction* action) const {
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    const auto& entries = lines_[line];
    const auto it = std::find(entries.begin(), entries.end(), action);
    if (it != entries.end()) return {static_cast<int>(line), static_cast<int>(it - entries.begin())};
  }
  return {-1, -1};
}

QAction* MenuBarLines::TopActionOf(const QMenu* menu) const {
  for (QAction* action : actions())
    if (action->menu() == menu) return action;
  return nullptr;
}

void MenuBarLines::SwitchTo(QMenu* open, QAction* target, bool byKey) {
  const auto [line, place] = PlaceOf(target);
  if (line < 0) return;
  QMenuBar* bar = bars_[static_cast<std::size_t>(line)];
  open->hide();
  // The line opens the menu once the closed one has let the mouse and keyboard go.
  QTimer::singleShot(0, bar, [bar, target, byKey] {
    bar->setActiveAction(target);
    QMenu* menu = target->menu();
    if (!byKey || !menu) return;
    for (QAction* entry : menu->actions())
      if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
        menu->setActiveAction(entry);
        break;
      }
  });
}

bool MenuBarLines::eventFilter(QObject* watched, QEvent* e) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (!menu || lines_.size() < 2 || !menu->isVisible()) return false;
  QAction* top = TopActionOf(menu);
  const auto [line, place] = PlaceOf(top);
  if (line < 0) return false;
  const auto& entries = lines_[static_cast<std::size_t>(line)];
  const int lineCount = static_cast<int>(lines_.size());

  if (e->type() == QEvent::KeyPress) {
    // Within a line the arrow keys move as in any menu bar; past its end they go on in the
    // next line, past the last line back to the first.
    const auto* key = static_cast<QKeyEvent*>(e);
    if (menu->activeAction() && menu->activeAction()->menu()) return false;
    QAction* target = nullptr;
    if (key->key() == Qt::Key_Right && place == static_cast<int>(entries.size()) - 1)
      target = lines_[static_cast<std::size_t>((line + 1) % lineCount)].front();
    else if (key->key() == Qt::Key_Left && place == 0)
      target = lines_[static_cast<std::size_t>((line + lineCount - 1) % lineCount)].back();
    if (!Opens(target) || target == top) return false;
    SwitchTo(menu, target, true);
    return true;
  }
  if (e->type() == QEvent::MouseMove) {
    // With a menu open, pointing at an entry of another line opens that entry's menu, as
    // pointing at a neighbour in the same line does.
    const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    if (menu->rect().contains(menu->mapFromGlobal(global))) return false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (static_cast<int>(i) == line) continue;
      QMenuBar* bar = bars_[i];
      const QPoint local = bar->mapFromGlobal(global);
      if (!bar->rect().contains(local)) continue;
      QAction* target = bar->actionAt(local);
      if (Opens(target)) {
        SwitchTo(menu, target, false);
        return true;
      }
    }
  }
  return false;
}

}  // namespace ui::detail
