/*
 * Scrolls child controls inside a Qt scroll area, but decides itself which bars to show and how
 * large the content is. Changes to a child or to the box's geometry lead to ContentChanged, which
 * makes a plan, applies it to Qt and realigns the children; ClientRect answers from the same plan,
 * so alignment and bars agree.
 */
#include "platform/ui/ScrollBox.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {
QScrollArea* Area(QWidget* w) { return static_cast<QScrollArea*>(w); }
}  // namespace

ScrollBox::ScrollBox(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QScrollArea), content_(new QWidget) {
  auto* area = Area(Native());
  area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  area->setWidgetResizable(false);
  area->setWidget(content_);
  area->setFocusPolicy(Qt::NoFocus);
  area->horizontalScrollBar()->setTracking(true);
  area->verticalScrollBar()->setTracking(true);
  area->viewport()->setAutoFillBackground(true);
  content_->setAutoFillBackground(false);
  // Virtual calls made while the Control base was being constructed could not reach these
  // overrides, so colour and scroll range are set up here.
  ApplyColor();
  ContentChanged();
}

QWidget* ScrollBox::ChildHost() const { return content_; }

ScrollBox::Plan ScrollBox::MakePlan() const {
  auto* area = Area(Native());
  Plan p;
  for (const Control* c : Children()) {
    // A Client child takes its size from the client area; counting it would let its old size hold
    // the extent up.
    if (!c->Visible() || c->Align() == Alignment::Client) continue;
    p.extentWidth = std::max(p.extentWidth, c->Left() + c->Width());
    p.extentHeight = std::max(p.extentHeight, c->Top() + c->Height());
  }
  const int frame = area->frameWidth();
  const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
  p.clientWidth = std::max(0, Width() - 2 * frame);
  p.clientHeight = std::max(0, Height() - 2 * frame);
  // A bar of one direction narrows the other, which may then need its own bar too.
  for (int pass = 0; pass < 2; ++pass) {
    // With a client area of 100 by 100, an extent of 90 by 120 and a bar of 16, the first pass
    // adds the vertical bar and leaves a width of 84; the second finds 90 > 84 and adds the
    // horizontal one.
    if (!p.horizontal && p.extentWidth > p.clientWidth) {
      p.horizontal = true;
      p.clientHeight = std::max(0, p.clientHeight - bar);
    }
    if (!p.vertical && p.extentHeight > p.clientHeight) {
      p.vertical = true;
      p.clientWidth = std::max(0, p.clientWidth - bar);
    }
  }
  return p;
}

Rect ScrollBox::ClientRect() const {
  const Plan p = MakePlan();
  return {0, 0, p.clientWidth, p.clientHeight};
}

void ScrollBox::ContentChanged() {
  auto* area = Area(Native());
  const Plan p = MakePlan();
  area->setHorizontalScrollBarPolicy(p.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(p.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The content is never smaller than the client area, so it covers the view even with few
  // children.
  content_->resize(std::max(p.clientWidth, p.extentWidth), std::max(p.clientHeight, p.extentHeight));
  Realign();
}

void ScrollBox::ChildChanged() { ContentChanged(); }

void ScrollBox::ApplyGeometry() {
  Control::ApplyGeometry();
  ContentChanged();
}

void ScrollBox::ApplyColor() {
  Control::ApplyColor();
  auto* area = Area(Native());
  QPalette pal = area->viewport()->palette();
  // The content widget does not fill its background, so the viewport's colour shows behind the
  // children.
  pal.setColor(QPalette::Window, detail::ToQColor(Color()));
  area->viewport()->setPalette(pal);
}

void ScrollBox::Resized() {
  if (OnResize) Application::Guard([this] { OnResize(this); });
}

}  // namespace ui
