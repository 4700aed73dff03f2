/*
 * Shows a panel by letting a plain Qt widget read the panel's colour, bevels, caption and font
 * colour each time it paints. The setters therefore store the value and ask for a repaint; a bevel
 * change also realigns, since it can alter the client area.
 */
#include "platform/ui/Panel.h"

#include <QPainter>
#include <QWidget>

#include "platform/ui/QtSupport.h"

namespace ui {

namespace {

// Draws the panel's face, its bevels and its centred caption.
class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(Panel& panel) : panel_(panel) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, detail::ToQColor(panel_.Color()));
    // The outer bevel goes first: DrawBevel shrinks the rectangle, so the inner one lands just
    // inside it and the caption is centred in what remains.
    DrawBevel(p, r, panel_.BevelOuter());
    DrawBevel(p, r, panel_.BevelInner());
    if (!panel_.Caption().empty()) {
      p.setPen(detail::ToQColor(panel_.Font().FontColor));
      p.setFont(font());
      p.drawText(r, Qt::AlignCenter, detail::ToQString(panel_.Caption()));
    }
  }

 private:
  // A 1-pixel bevel on the edge of `r`; shrinks `r` by it.
  static void DrawBevel(QPainter& p, QRect& r, Bevel bevel) {
    if (bevel == Bevel::None || r.width() < 1 || r.height() < 1) return;
    const QColor light(255, 255, 255), dark(160, 160, 160);
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }

  Panel& panel_;
};

}  // namespace

// The widget is made before the panel's own members are, so its constructor may only store the
// reference.
Panel::Panel(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new PanelWidget(*this)) {}

int Panel::BevelPixels() const { return (outer_ != Bevel::None ? 1 : 0) + (inner_ != Bevel::None ? 1 : 0); }

// Insets the outer size by the bevels on each side: 100 by 40 with both bevels gives {2, 2, 96,
// 36}. A panel smaller than its bevels gets size 0, not a negative one.
Rect Panel::ClientRect() const {
  const int b = BevelPixels();
  return {b, b, std::max(0, Width() - 2 * b), std::max(0, Height() - 2 * b)};
}

void Panel::SetCaption(const text::String& caption) {
  caption_ = caption;
  Native()->update();
}

void Panel::SetBevelOuter(Bevel bevel) {
  outer_ = bevel;
  Realign();
  Native()->update();
}

void Panel::SetBevelInner(Bevel bevel) {
  inner_ = bevel;
  Realign();
  Native()->update();
}

}  // namespace ui
