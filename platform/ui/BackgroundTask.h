#pragma once
// Work that runs on a thread of its own while its form stays usable, shown meanwhile in a small
// window with a caption, a text, a progress bar and a Cancel button.
#include <exception>
#include <functional>
#include <memory>

#include "platform/text/Sjis.h"
#include "platform/ui/Component.h"

namespace ui {

class BackgroundTask : public Component {
 public:
  // Gets the share done so far (0 to 1); returns false once the user has cancelled.
  using Progress = std::function<bool(double share)>;
  // Runs on the task's thread; calls the progress function now and then and returns soon after
  // it has returned false.
  using Work = std::function<void(const Progress& progress)>;
  // Runs on the UI thread, under the application's guard, once the work has returned:
  // `cancelled` when the user cancelled it, `error` when it raised.
  using Done = std::function<void(bool cancelled, std::exception_ptr error)>;

  BackgroundTask(Form& owner, std::string_view name);
  // Cancels a running work and waits for it; its Done is not called.
  ~BackgroundTask() override;

  // Starts `work`; one at a time (false, and nothing started, while one runs).
  bool Start(const text::String& caption, const text::String& label, Work work, Done done);
  bool Running() const;
  // As the Cancel button: the progress function returns false from now on.
  void Cancel();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace ui
