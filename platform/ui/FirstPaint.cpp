/*
 * Chains two event filters, first on the form's widget and then on its window, and queues the work
 * at the first expose. The filter is the timer's context, so destroying the watch also cancels
 * work already queued.
 */
#include "platform/ui/FirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "platform/ui/Form.h"

namespace ui {

// Follows the form's widget until it is shown, then its window until it is exposed.
class FirstPaintWatch::Filter : public QObject {
 public:
  // The form should not be on the screen yet, since the filter starts with the next Show event.
  Filter(QWidget* widget, std::function<void()> work) : widget_(widget), work_(std::move(work)) {
    widget_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Show && widget_->windowHandle()) {
      widget_->removeEventFilter(this);
      window_ = widget_->windowHandle();
      window_->installEventFilter(this);
    } else if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
      window_->removeEventFilter(this);
      // Posted, so that the window paints first.
      QTimer::singleShot(0, this, [this] { work_(); });
    }
    // Lets the event go on to its receiver; the filter only watches.
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  QPointer<QWindow> window_;
  std::function<void()> work_;
};

FirstPaintWatch::FirstPaintWatch(Form& form, std::function<void()> work)
    : filter_(std::make_unique<Filter>(form.Native(), std::move(work))) {}

FirstPaintWatch::~FirstPaintWatch() = default;

}  // namespace ui
