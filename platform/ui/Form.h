#pragma once
// A top-level window. Left, Top, Width and Height are the outer bounds, the window manager's
// frame and the menu bar included; ClientWidth and ClientHeight are the area below the menu
// bar. Every event runs under the application's guard.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

class QWidget;

namespace ui {

class MainMenu;

enum class WindowState { Normal, Minimized, Maximized };
// What Close does after OnClose: nothing, hide the form, or free it.
enum class CloseAction { None, Hide, Free };
using CloseEvent = std::function<void(Component* sender, CloseAction& action)>;

namespace detail { class FormWindow; }

class Form : public Component {
 public:
  explicit Form(std::string_view name);
  ~Form() override;

  // Creates a component owned by this form: new T(*this, args...), kept in creation order.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = component.get();
    Adopt(std::move(component));
    return raw;
  }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  ui::Component* Component(int index) const { return components_.at(index).get(); }

  const text::String& Caption() const { return caption_; }
  void SetCaption(const text::String& caption);
  RgbColor Color() const { return color_; }
  void SetColor(RgbColor color);
  // The form's font; controls that keep their parent's font follow it.
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& font);
  int FontSize() const { return font_.Size(); }
  void SetFontSize(int points);

  // Outer bounds.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  // The area below the menu bar.
  int ClientWidth() const;
  int ClientHeight() const;
  // Outer size minus client size: the window manager's frame plus (in height) the menu bar.
  int FrameWidth() const { return Width() - ClientWidth(); }
  int FrameHeight() const { return Height() - ClientHeight(); }
  // The frame height that the form would have at the outer width `width`: the menu bar takes
  // more lines in a narrower form.
  int FrameHeightAt(int width) const;

  ui::WindowState WindowState() const;
  void SetWindowState(ui::WindowState state);

  bool Visible() const { return visible_; }
  bool Showing() const;
  // Shows the form (OnShow runs) and brings it to the front.
  void Show();
  void Hide();
  // Runs OnClose with the default action Hide; then hides, frees (later, from the message
  // loop) or keeps the form as the action says. An error in OnClose keeps the form open.
  void Close();
  void BringToFront();
  void SetFocus();

  MainMenu* Menu() const { return menu_; }
  void SetMenu(MainMenu* menu);

  NotifyEvent OnCreate;
  NotifyEvent OnShow;
  CloseEvent OnClose;
  NotifyEvent OnDestroy;
  NotifyEvent OnResize;

  // For the platform layer.
  QWidget* Native() const;
  QWidget* ClientHost() const;
  const std::vector<Control*>& Controls() const { return controls_; }
  void Realign();

 private:
  friend class Application;
  friend class Control;
  friend class detail::FormWindow;
  void Adopt(std::unique_ptr<ui::Component> component);
  void RunOnCreate();
  void RunOnDestroy();
  // Realigns and runs OnResize when the client area's size changed.
  void Resized();

  std::vector<std::unique_ptr<ui::Component>> components_;
  std::vector<Control*> controls_;  // controls placed directly in the client area
  detail::FormWindow* window_;
  MainMenu* menu_ = nullptr;
  text::String caption_;
  RgbColor color_ = colors::BtnFace;
  FontSpec font_ = DefaultFont();
  bool visible_ = false;
  int lastClientWidth_ = -1;
  int lastClientHeight_ = -1;
};

}  // namespace ui
