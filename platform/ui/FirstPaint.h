#pragma once
// Work that waits until a form is first on the screen (shown, exposed, then painted), so that
// it does not compete with the window's own start for the processor.
#include <functional>
#include <memory>

namespace ui {

class Form;

// Runs `work` once, from the message loop, just after `form` has first been painted; never if
// the watch goes away first.
class FirstPaintWatch {
 public:
  FirstPaintWatch(Form& form, std::function<void()> work);
  ~FirstPaintWatch();
  FirstPaintWatch(const FirstPaintWatch&) = delete;
  FirstPaintWatch& operator=(const FirstPaintWatch&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace ui
