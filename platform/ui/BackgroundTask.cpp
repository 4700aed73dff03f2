#include "platform/ui/BackgroundTask.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {
constexpr int kSteps = 1000;  // of the progress bar
}

struct BackgroundTask::State {
  std::thread thread;
  std::atomic<bool> cancelled{false};
  std::atomic<int> steps{0};
  std::unique_ptr<QProgressDialog> dialog;
  std::unique_ptr<QTimer> timer;
  Done done;
};

BackgroundTask::BackgroundTask(Form& owner, std::string_view name) : Component(&owner, name) {}

BackgroundTask::~BackgroundTask() {
  if (!state_) return;
  state_->cancelled = true;
  if (state_->thread.joinable()) state_->thread.join();
}

bool BackgroundTask::Running() const { return state_ != nullptr; }

void BackgroundTask::Cancel() {
  if (state_) state_->cancelled = true;
}

bool BackgroundTask::Start(const text::String& caption, const text::String& label, Work work, Done done) {
  if (state_) return false;
  auto state = std::make_shared<State>();
  state->done = std::move(done);
  // Not modal: the form stays usable while the work runs.
  // A window of its own (no parent), so that the form's end never deletes it behind the task.
  state->dialog = std::make_unique<QProgressDialog>(detail::ToQString(label), QString(), 0, kSteps);
  state->dialog->setWindowTitle(detail::ToQString(caption));
  state->dialog->setWindowModality(Qt::NonModal);
  state->dialog->setAutoClose(false);
  state->dialog->setAutoReset(false);
  state->dialog->setMinimumDuration(0);
  state->dialog->setCancelButtonText(QStringLiteral("キャンセル"));
  std::weak_ptr<State> weak = state;
  QObject::connect(state->dialog.get(), &QProgressDialog::canceled, state->dialog.get(), [weak] {
    if (auto s = weak.lock()) s->cancelled = true;
  });
  state->timer = std::make_unique<QTimer>();
  QObject::connect(state->timer.get(), &QTimer::timeout, state->timer.get(), [weak] {
    if (auto s = weak.lock()) s->dialog->setValue(s->steps);
  });
  state->timer->start(100);
  state->dialog->show();
  state_ = state;

  state->thread = std::thread([this, weak, work = std::move(work)] {
    std::exception_ptr error;
    {
      const auto s = weak.lock();
      try {
        work([&s](double share) {
          s->steps = static_cast<int>(std::clamp(share, 0.0, 1.0) * kSteps);
          return !s->cancelled;
        });
      } catch (...) {
        error = std::current_exception();
      }
    }
    // The end is handled on the UI thread; a task destroyed meanwhile has joined this thread
    // and dropped its state, so the posted call finds nothing to do.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, weak, error] {
          const auto s = weak.lock();
          if (!s || state_ != s) return;
          s->thread.join();
          s->timer->stop();
          s->dialog->hide();
          state_.reset();
          const bool cancelled = s->cancelled;
          Application::Guard([&] { s->done(cancelled, error); });
        },
        Qt::QueuedConnection);
  });
  return true;
}

}  // namespace ui
