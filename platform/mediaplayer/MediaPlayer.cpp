#include "platform/mediaplayer/MediaPlayer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace mediaplayer {

// Carries the end of a melody from the audio thread to the UI thread; outlives the component
// for notices already posted, which then find no component and do nothing.
struct MediaPlayer::Relay {
  MediaPlayer* player;
};

// The pace of the clock while a melody plays: one display frame.
struct MediaPlayer::Clock {
  QTimer timer;
};

namespace {
constexpr int kFrameMilliseconds = 16;

media::PlayerOptions& DefaultOptions() {
  static media::PlayerOptions options;
  return options;
}
}  // namespace

void MediaPlayer::SetDefaultOptions(media::PlayerOptions options) { DefaultOptions() = std::move(options); }

MediaPlayer::MediaPlayer(ui::Form& owner, std::string_view name)
    : Component(&owner, name),
      relay_(std::make_shared<Relay>(Relay{this})),
      // Starting earlier would have the load compete with the window's own start for the
      // processor and the library loader.
      firstPaint_(owner, [this] { Player().Prepare(); }),
      clock_(std::make_unique<Clock>()) {
  clock_->timer.setInterval(kFrameMilliseconds);
  QObject::connect(&clock_->timer, &QTimer::timeout, &clock_->timer, [this] { Tick(); });
}

MediaPlayer::~MediaPlayer() {
  relay_->player = nullptr;
  if (player_) {
    player_->SetEndCallback(nullptr);
    player_->SetLostCallback(nullptr);
  }
}

media::Player& MediaPlayer::Player() {
  if (!player_) {
    player_ = std::make_unique<media::Player>(DefaultOptions());
    player_->SetEndCallback(Relayed(&MediaPlayer::OnNotify));
    player_->SetLostCallback(Relayed(&MediaPlayer::OnSoundLost));
  }
  return *player_;
}

int MediaPlayer::Listen(std::function<void()> listener) {
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

void MediaPlayer::StopListening(int id) { listeners_.erase(id); }

void MediaPlayer::SetNotes(std::function<int(double seconds)> noteAt) {
  noteAt_ = std::move(noteAt);
  seekPlace_ = -1;
}

bool MediaPlayer::Seek(double seconds) {
  if (!Player().Seek(seconds)) return false;
  seekPlace_ = std::clamp(seconds, 0.0, Player().Length());
  Changed();
  return true;
}

void MediaPlayer::Changed() {
  const media::Mode mode = Player().GetMode();
  if (mode == media::Mode::Playing) {
    if (!clock_->timer.isActive()) clock_->timer.start();
  } else {
    clock_->timer.stop();
  }
  const bool sounding = mode == media::Mode::Playing || mode == media::Mode::Paused;
  double position = Player().Position();
  if (!sounding || position >= seekPlace_)
    seekPlace_ = -1;
  else
    position = seekPlace_;
  now_ = {mode, position, sounding && noteAt_ ? noteAt_(position) : -1};
  // A listener may stop listening, or another start, while the others are told.
  std::vector<int> ids;
  for (const auto& entry : listeners_) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it != listeners_.end() && it->second) ui::Application::Guard([&] { it->second(); });
  }
}

void MediaPlayer::Tick() { Changed(); }

// A callback for the audio thread that posts `event` of this component to the UI thread.
std::function<void()> MediaPlayer::Relayed(ui::NotifyEvent MediaPlayer::*event) {
  std::weak_ptr<Relay> relay = relay_;
  return [relay, event] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [relay, event] {
          auto r = relay.lock();
          if (!r || !r->player) return;
          MediaPlayer* self = r->player;
          self->Changed();
          if (self->*event) ui::Application::Guard([self, event] { (self->*event)(self); });
        },
        Qt::QueuedConnection);
  };
}

}  // namespace mediaplayer
