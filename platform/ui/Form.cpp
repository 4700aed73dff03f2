/*
 * Backs a form with a FormWindow that it creates and deletes, and owns the components passed to
 * Adopt. Outer sizes are the window's size plus its frame margins; the client height is the
 * window's less a visible menu bar. Whatever may change the client area ends in Resized, which
 * lays out the aligned controls and runs OnResize only if the client size really differs. The
 * event handlers run under Application::Guard.
 */
#include "platform/ui/Form.h"

#include <QPalette>

#include "platform/ui/Align.h"
#include "platform/ui/Application.h"
#include "platform/ui/FormWindow.h"
#include "platform/ui/FrameExtents.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBarLines.h"
#include "platform/ui/QtSupport.h"

namespace ui {

Form::Form(std::string_view name) : ui::Component(nullptr, name), window_(new detail::FormWindow(*this)) {
  window_->setFont(detail::ToQFont(font_));
  SetColor(color_);
}

Form::~Form() {
  while (!components_.empty()) components_.pop_back();  // newest first: children before parents
  // Goes last: the controls delete their own widgets, which sit inside this window.
  delete window_;
}

void Form::Adopt(std::unique_ptr<ui::Component> component) { components_.push_back(std::move(component)); }

QWidget* Form::Native() const { return window_; }
QWidget* Form::ClientHost() const { return window_->Client(); }

void Form::SetCaption(const text::String& caption) {
  caption_ = caption;
  window_->setWindowTitle(detail::ToQString(caption));
}

void Form::SetColor(RgbColor color) {
  color_ = color;
  QPalette pal = window_->Client()->palette();
  pal.setColor(QPalette::Window, detail::ToQColor(color));
  window_->Client()->setPalette(pal);
}

void Form::SetFont(const FontSpec& font) {
  font_ = font;
  window_->setFont(detail::ToQFont(font));
  // Reaches only the controls directly on the form; each hands the font on to its children.
  for (Control* c : controls_) c->InheritFont(font_);
}

void Form::SetFontSize(int points) {
  FontSpec f = font_;
  f.SetSize(points);
  SetFont(f);
}

int Form::Left() const { return window_->frameGeometry().x(); }
int Form::Top() const { return window_->frameGeometry().y(); }
int Form::Width() const {
  const QMargins frame = window_->FrameMargins();
  return window_->width() + frame.left() + frame.right();
}
int Form::Height() const {
  const QMargins frame = window_->FrameMargins();
  return window_->height() + frame.top() + frame.bottom();
}

int Form::ClientWidth() const { return window_->width(); }

int Form::ClientHeight() const {
  int bar = 0;
  if (menu_ && window_->menuWidget() && !window_->menuWidget()->isHidden())
    bar = window_->menuWidget()->heightForWidth(window_->width());
  return std::max(0, window_->height() - bar);
}

// Gives the part of the outer height that is not client area at a given outer width. With margins
// of 30 and 1 and a menu bar 20 high it is 51, so a client height of 400 needs an outer height of
// 451.
int Form::FrameHeightAt(int width) const {
  const QMargins frame = window_->FrameMargins();
  int bar = 0;
  if (menu_ && window_->menuWidget() && !window_->menuWidget()->isHidden())
    bar = window_->menuWidget()->heightForWidth(std::max(0, width - frame.left() - frame.right()));
  return frame.top() + frame.bottom() + bar;
}

void Form::SetLeft(int left) {
  // Recorded before the move, while the getters still report the old position and size.
  window_->wantedOuter = QRect(left, Top(), Width(), Height());
  window_->move(left, Top());
}

void Form::SetTop(int top) {
  window_->wantedOuter = QRect(Left(), top, Width(), Height());
  window_->move(Left(), top);
}

void Form::SetWidth(int width) {
  window_->wantedOuter = QRect(Left(), Top(), width, Height());
  // resize() takes the size without the frame, so the frame's share is taken off: an outer width
  // of 402 with margins of 1 on each side resizes to 400.
  window_->resize(std::max(0, width - (Width() - window_->width())), window_->height());
  Resized();
}

void Form::SetHeight(int height) {
  window_->wantedOuter = QRect(Left(), Top(), Width(), height);
  window_->resize(window_->width(), std::max(0, height - (Height() - window_->height())));
  Resized();
}

ui::WindowState Form::WindowState() const {
  const Qt::WindowStates s = window_->windowState();
  // Tested first because Qt can set both flags: a maximized window that is then minimized counts
  // as Minimized.
  if (s & Qt::WindowMinimized) return ui::WindowState::Minimized;
  if (s & Qt::WindowMaximized) return ui::WindowState::Maximized;
  return ui::WindowState::Normal;
}

void Form::SetWindowState(ui::WindowState state) {
  switch (state) {
    case ui::WindowState::Normal: window_->setWindowState(Qt::WindowNoState); break;
    case ui::WindowState::Minimized: window_->setWindowState(Qt::WindowMinimized); break;
    case ui::WindowState::Maximized: window_->setWindowState(Qt::WindowMaximized); break;
  }
  Resized();
}

bool Form::Showing() const { return visible_; }

void Form::Show() {
  if (!window_->frameAsked) {
    // Sizes that OnShow sets on the first show count the frame that the window gets then.
    window_->frameAsked = true;
    window_->expectedFrame = detail::RequestFrameExtents(window_);
  }
  // OnShow runs only on the change from hidden to visible; Show on a visible form just brings it
  // to the front.
  if (!visible_) {
    // The form counts as showing while OnShow runs, so that what OnShow sizes is laid out.
    visible_ = true;
    if (OnShow) Application::Guard([this] { OnShow(this); });
  }
  // OnShow may have hidden the form again, which then never appears.
  if (!visible_) return;
  window_->show();
  BringToFront();
  Resized();
}

void Form::Hide() {
  visible_ = false;
  window_->hide();
}

void Form::Close() {
  CloseAction action = CloseAction::Hide;
  // The handler may change the action. When Guard returns false the form stays open, just as with
  // CloseAction::None.
  if (OnClose && !Application::Guard([&] { OnClose(this, action); })) return;
  if (action == CloseAction::None) return;
  // Closing the main form ends the program, whatever else the action says.
  if (action == CloseAction::Free || Application::MainForm() == this) {
    Hide();
    Application::Release(this);
  } else {
    Hide();
  }
}

void Form::BringToFront() {
  window_->raise();
  window_->activateWindow();
}

void Form::SetFocus() { window_->activateWindow(); }

void Form::SetMenu(MainMenu* menu) {
  menu_ = menu;
  window_->setMenuWidget(menu ? menu->Native() : nullptr);
  Resized();
}

void Form::Realign() { detail::AlignChildren(controls_, {0, 0, ClientWidth(), ClientHeight()}); }

void Form::Resized() {
  if (ClientWidth() == lastClientWidth_ && ClientHeight() == lastClientHeight_) return;
  // Stored before the layout and the handler run, so that an OnResize that sets the form's size
  // calls back in here only for a real change and does not loop on the same size.
  lastClientWidth_ = ClientWidth();
  lastClientHeight_ = ClientHeight();
  Realign();
  if (OnResize) Application::Guard([this] { OnResize(this); });
}

// Neither the constructor nor the destructor runs OnCreate or OnDestroy; whoever creates the form
// calls these two, once the handlers are set.
void Form::RunOnCreate() {
  if (OnCreate) Application::Guard([this] { OnCreate(this); });
}

void Form::RunOnDestroy() {
  if (OnDestroy) Application::Guard([this] { OnDestroy(this); });
}

}  // namespace ui
