#include "platform/media/Sequencer.h"

#include <algorithm>
#include <new>

namespace media::detail {
namespace {

// Voices still sounding this long after their melody was released belong to notes whose end
// never came; they are silenced then.
constexpr double kFadeLimitSeconds = 10.0;
// Rendering goes on this long after the last voice has faded, for the echo of the reverb.
constexpr double kQuietTailSeconds = 0.25;

}  // namespace

Sequencer::Sequencer(Synth& synth)
    : synth_(synth),
      fadeLimitFrames_(static_cast<long>(kFadeLimitSeconds * synth.SampleRate())),
      quietTailFrames_(static_cast<long>(kQuietTailSeconds * synth.SampleRate())) {}

Sequencer::~Sequencer() { DeletePlayer(); }

void Sequencer::Load(std::string midi) {
  std::lock_guard lock(mutex_);
  midi_ = std::move(midi);
  NewPlayer();
  // A new melody starts from silence and from the synthesizer's initial programs and
  // controllers, whatever the last one left.
  fluid_synth_system_reset(synth_.Get());
  fluid_synth_all_sounds_off(synth_.Get(), -1);
}

void Sequencer::Start(bool notify) {
  std::lock_guard lock(mutex_);
  if (!player_) return;
  if (ended_) NewPlayer();
  notify_ = notify;
  fluid_player_play(player_);
  playing_ = true;
}

void Sequencer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (player_) fluid_player_stop(player_);
    fluid_synth_all_sounds_off(synth_.Get(), -1);
    playing_ = false;
  }
  stopped_.notify_all();
}

void Sequencer::Unload() {
  {
    std::lock_guard lock(mutex_);
    DeletePlayer();
    midi_.clear();
    playing_ = false;
    fadingFrames_ = 0;
    quietFrames_ = 0;
  }
  stopped_.notify_all();
}

void Sequencer::WaitWhilePlaying() {
  std::unique_lock lock(mutex_);
  stopped_.wait(lock, [this] { return !playing_ && !notifying_; });
}

void Sequencer::SetEndCallback(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  endCallback_ = std::move(callback);
}

// Runs on the rendering thread, inside the synthesizer's block, under the lock.
int Sequencer::OnTick(void* self, int tick) {
  auto* sequencer = static_cast<Sequencer*>(self);
  if (tick >= fluid_player_get_total_ticks(sequencer->player_)) sequencer->reachedEnd_ = true;
  return FLUID_OK;
}

double Sequencer::Progress() const {
  std::lock_guard lock(mutex_);
  if (!player_) return 1.0;
  const int total = fluid_player_get_total_ticks(player_);
  if (total <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(fluid_player_get_current_tick(player_)) / total);
}

bool Sequencer::Resting() const { return !player_ && quietFrames_ >= quietTailFrames_; }

void Sequencer::AfterBlock(int frames, std::unique_lock<std::mutex>& lock) {
  if (!player_) {
    fadingFrames_ += frames;
    if (fluid_synth_get_active_voice_count(synth_.Get()) == 0)
      quietFrames_ += frames;
    else if (fadingFrames_ >= fadeLimitFrames_)
      fluid_synth_all_sounds_off(synth_.Get(), -1);
    return;
  }
  // A file that the synthesizer's player cannot read ends it at once, without a last tick.
  if (!playing_ || !(reachedEnd_ || fluid_player_get_status(player_) == FLUID_PLAYER_DONE)) return;
  playing_ = false;
  ended_ = true;
  // A Play that waits returns only once the end has been reported.
  notifying_ = true;
  std::function<void()> callback = notify_ ? endCallback_ : nullptr;
  lock.unlock();
  if (callback) callback();
  lock.lock();
  notifying_ = false;
  lock.unlock();
  stopped_.notify_all();
}

// A fresh synthesizer player for midi_; the earlier one is deleted. Caller holds the lock.
void Sequencer::NewPlayer() {
  DeletePlayer();
  player_ = new_fluid_player(synth_.Get());
  if (!player_) throw std::bad_alloc();
  fluid_player_add_mem(player_, midi_.data(), midi_.size());
  fluid_player_set_tick_callback(player_, &Sequencer::OnTick, this);
  playing_ = false;
  reachedEnd_ = false;
  ended_ = false;
}

void Sequencer::DeletePlayer() {
  delete_fluid_player(player_);
  player_ = nullptr;
}

}  // namespace media::detail
