/*
 * Puts a media::Player behind a form component and creates it only when a setter or command first
 * needs it; until then the queries answer with fixed defaults. The end of a melody travels from
 * the player's callback through a queued call on the application object to OnNotify, and the relay
 * tells that call whether the component still exists.
 */
#include "platform/ui/MediaPlayer.h"

#include <QCoreApplication>

#include "platform/ui/Application.h"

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
    : Component(&owner, name), relay_(std::make_shared<Relay>(Relay{this})) {}

MediaPlayer::~MediaPlayer() {
  // Cleared first, so that a notice already queued finds no component.
  relay_->player = nullptr;
  if (player_) player_->SetEndCallback(nullptr);
}

media::Player& MediaPlayer::Player() {
  if (!player_) {
    // The defaults are read at first use, so SetDefaultOptions still counts between construction
    // and that moment.
    player_ = std::make_unique<media::Player>(DefaultOptions());
    // Weak, so that the callback given to the player does not keep the relay alive.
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

void MediaPlayer::SetFileName(const text::String& path) { Player().SetFileName(path); }
const text::String& MediaPlayer::FileName() const {
  // Static because the caller gets a reference that must outlive this call.
  static const text::String none;
  return player_ ? player_->FileName() : none;
}
void MediaPlayer::SetNotify(bool notify) { Player().SetNotify(notify); }
void MediaPlayer::SetWait(bool wait) { Player().SetWait(wait); }
void MediaPlayer::Open() { Player().Open(); }
void MediaPlayer::Play() { Player().Play(); }
void MediaPlayer::Stop() { Player().Stop(); }
void MediaPlayer::Close() { Player().Close(); }
media::Mode MediaPlayer::Mode() const { return player_ ? player_->GetMode() : media::Mode::NotReady; }
int MediaPlayer::Error() const { return player_ ? player_->Error() : 0; }
text::String MediaPlayer::ErrorMessage() const { return player_ ? player_->ErrorMessage() : media::ErrorText(0); }

}  // namespace ui
