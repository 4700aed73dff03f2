#pragma once
// The base of everything a form owns: a name, a Tag and the owning form. The form keeps its
// components in creation order; the zoom records and scales them by their index there.
#include <functional>
#include <string>
#include <string_view>

namespace ui {

class Component;
class Form;

// How the zoom treats a component: bounds and font, bounds only, or not at all.
enum class ScaleKind { BoundsAndFont, BoundsOnly, None };

// A handler of a plain event; the sender is the component that raised it.
using NotifyEvent = std::function<void(Component* sender)>;

class Component {
 public:
  Component(Form* owner, std::string_view name);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  // The form that owns this component; nullptr for a form itself.
  Form* Owner() const { return owner_; }

  virtual ui::ScaleKind ScaleKind() const { return ui::ScaleKind::None; }

 private:
  Form* owner_;
  std::string name_;
  int tag_ = 0;
};

}  // namespace ui
