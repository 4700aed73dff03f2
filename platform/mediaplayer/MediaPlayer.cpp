#include "platform/mediaplayer/MediaPlayer.h"

#include <QCoreApplication>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace ui {

// Carries the end of a melody from the audio thread to the UI thread; outlives the component
// for notices already posted, which then find no component and do nothing.
struct MediaPlayer::Relay {
  MediaPlayer* player;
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
      // Starting earlier would have the load compete with the window's own start for the
      // processor and the library loader.
      firstPaint_(owner, [this] { Player().Prepare(); }) {}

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
