#include "platform/mediaplayer/MediaPlayer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace ui {

// Carries the end of a melody from the audio thread to the UI thread; outlives the component
// for notices already posted, which then find no component and do nothing.
struct MediaPlayer::Relay {
  MediaPlayer* player;
};

// Watches the owner's window until it is first on the screen (shown, then exposed and painted);
// then starts the player's load and stops watching. Starting earlier would have the load
// compete with the window's own start for the processor and the library loader.
class MediaPlayer::FirstShowWatch : public QObject {
 public:
  FirstShowWatch(QWidget* window, MediaPlayer& player) : widget_(window), player_(player) {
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
      QTimer::singleShot(0, this, [this] { player_.Player().Prepare(); });
    }
    return false;
  }

 private:
  QWidget* widget_;
  QPointer<QWindow> window_;
  MediaPlayer& player_;
};

namespace {
media::PlayerOptions& DefaultOptions() {
  static media::PlayerOptions options;
  return options;
}
}  // namespace

void MediaPlayer::SetDefaultOptions(media::PlayerOptions options) { DefaultOptions() = std::move(options); }

std::string MediaPlayer::SoundFont() { return DefaultOptions().soundFont; }

MediaPlayer::MediaPlayer(Form& owner, std::string_view name)
    : Component(&owner, name),
      relay_(std::make_shared<Relay>(Relay{this})),
      firstShow_(std::make_unique<FirstShowWatch>(owner.Native(), *this)) {}

MediaPlayer::~MediaPlayer() {
  relay_->player = nullptr;
  if (player_) player_->SetEndCallback(nullptr);
}

media::Player& MediaPlayer::Player() {
  if (!player_) {
    player_ = std::make_unique<media::Player>(DefaultOptions());
    std::weak_ptr<Relay> relay = relay_;
    player_->SetEndCallback([relay] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [relay] {
            auto r = relay.lock();
            if (!r || !r->player) return;
            MediaPlayer* self = r->player;
            if (self->OnNotify) Application::Guard([self] { self->OnNotify(self); });
          },
          Qt::QueuedConnection);
    });
  }
  return *player_;
}

}  // namespace ui
