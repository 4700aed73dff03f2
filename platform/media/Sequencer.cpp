#include "platform/media/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace media::detail {
namespace {

// Voices still sounding this long after their melody was released belong to notes whose end
// never came; they are silenced then.
constexpr double kFadeLimitSeconds = 10.0;
// Rendering goes on this long after the last voice has faded, for the echo of the reverb.
constexpr double kQuietTailSeconds = 0.25;
// The controller that silences a channel at once.
constexpr int kAllSoundOff = 120;

}  // namespace

Sequencer::Sequencer(Synth& synth)
    : synth_(synth),
      fadeLimitFrames_(static_cast<long>(kFadeLimitSeconds * synth.SampleRate())),
      quietTailFrames_(static_cast<long>(kQuietTailSeconds * synth.SampleRate())) {}

Sequencer::~Sequencer() { DeletePlayer(); }

void Sequencer::Load(std::string midi) {
  std::lock_guard lock(mutex_);
  midi_ = std::move(midi);
  timing_.emplace(midi_);
  NewPlayer();
  // A new melody starts from silence and from the synthesizer's initial programs and
  // controllers, whatever the last one left.
  Fluid().fluid_synth_system_reset(synth_.Get());
  Fluid().fluid_synth_all_sounds_off(synth_.Get(), -1);
}

void Sequencer::Start(bool notify) {
  std::lock_guard lock(mutex_);
  if (!player_) return;
  if (ended_) NewPlayer();
  notify_ = notify;
  // A resume at the place of the stop strikes again what sounded there; one after a seek goes
  // to the new place instead (BeforeBlock).
  if (started_ && !playing_) restrike_ = seekTick_ < 0;
  Fluid().fluid_player_play(player_);
  playing_ = true;
  changed_.notify_all();
}

void Sequencer::WaitForStart(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limit, [this] { return playing_ || ended_ || !player_; });
}

void Sequencer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (player_) Fluid().fluid_player_stop(player_);
    Fluid().fluid_synth_all_sounds_off(synth_.Get(), -1);
    playing_ = false;
  }
  changed_.notify_all();
}

void Sequencer::Unload() {
  {
    std::lock_guard lock(mutex_);
    DeletePlayer();
    midi_.clear();
    timing_.reset();
    seekTick_ = -1;
    melodyFrames_ = 0;
    playing_ = false;
    fadingFrames_ = 0;
    quietFrames_ = 0;
  }
  changed_.notify_all();
}

void Sequencer::WaitWhilePlaying() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !playing_ && !notifying_; });
}

double Sequencer::RenderedPosition() const {
  return static_cast<double>(melodyFrames_.load()) / synth_.SampleRate();
}

double Sequencer::Length() const {
  std::lock_guard lock(mutex_);
  return timing_ ? timing_->Length() : 0.0;
}

bool Sequencer::Seek(double seconds) {
  std::lock_guard lock(mutex_);
  if (!player_ || !timing_ || !(playing_ || (started_ && !ended_))) return false;
  seekTick_ = timing_->SecondsToTick(std::clamp(seconds, 0.0, timing_->Length()));
  // The position is the new place from now on, not only once the next block is rendered.
  melodyFrames_ = std::llround(timing_->TickToSeconds(seekTick_) * synth_.SampleRate());
  return true;
}

NoteOnRecord Sequencer::LastNoteOn() const {
  NoteOnRecord r;
  r.count = noteOns_;
  r.key = lastKey_;
  r.at = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastNoteOnAt_.load()));
  return r;
}

void Sequencer::SetEndCallback(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  endCallback_ = std::move(callback);
}

// Runs on the rendering thread, inside the synthesizer's block, under the lock.
int Sequencer::OnTick(void* self, int tick) {
  auto* sequencer = static_cast<Sequencer*>(self);
  if (tick >= Fluid().fluid_player_get_total_ticks(sequencer->player_)) sequencer->reachedEnd_ = true;
  return kFluidOk;
}

// Runs on the rendering thread for every event the synthesizer's player sends, under the lock.
int Sequencer::OnEvent(void* self, fluid_midi_event_t* event) {
  auto* sequencer = static_cast<Sequencer*>(self);
  const int type = Fluid().fluid_midi_event_get_type(event);
  // The synthesizer's player silences, as it takes its place again at a resume, the channels
  // that sounded at the stop: the stop has silenced them already, and what sounds now are the
  // notes struck again.
  if (sequencer->resuming_ && type == 0xB0 && Fluid().fluid_midi_event_get_control(event) == kAllSoundOff)
    return kFluidOk;
  if (type == 0x80 || type == 0x90) {
    const int channel = Fluid().fluid_midi_event_get_channel(event);
    const int key = Fluid().fluid_midi_event_get_key(event);
    const int velocity = type == 0x90 ? Fluid().fluid_midi_event_get_velocity(event) : 0;
    if (channel >= 0 && channel < 16 && key >= 0 && key < 128)
      sequencer->held_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)] =
          static_cast<std::uint8_t>(std::clamp(velocity, 0, 127));
  }
  if (type == 0x90 && Fluid().fluid_midi_event_get_velocity(event) > 0) {
    sequencer->lastKey_ = Fluid().fluid_midi_event_get_key(event);
    sequencer->lastNoteOnAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    ++sequencer->noteOns_;
  }
  return Fluid().fluid_synth_handle_midi_event(sequencer->synth_.Get(), event);
}

// Strikes again, at the start of the first block of a resumed melody, the notes it held when
// it stopped, which the stop silenced: the synthesizer's player resumes at its place but sends
// no note-on that lies before it. Caller holds the lock.
void Sequencer::Restrike() {
  restrike_ = false;
  resuming_ = true;
  for (std::size_t channel = 0; channel < held_.size(); ++channel)
    for (std::size_t key = 0; key < held_[channel].size(); ++key)
      if (held_[channel][key] > 0)
        Fluid().fluid_synth_noteon(synth_.Get(), static_cast<int>(channel), static_cast<int>(key), held_[channel][key]);
}

// A pending seek goes to the synthesizer's player right before the block it applies to, so
// that the new place sounds in this block. A melody that is stopped keeps its seek for Start.
void Sequencer::BeforeBlock() {
  if (!player_ || !playing_) return;
  if (seekTick_ < 0) {
    if (restrike_) Restrike();
    return;
  }
  // A seek right after a resume moves away from the notes held there.
  restrike_ = false;
  // The notes struck again at a resume are unknown to the synthesizer's player, which silences
  // at a seek only what it has sent itself.
  Fluid().fluid_synth_all_sounds_off(synth_.Get(), -1);
  const int tick = static_cast<int>(std::min<std::int64_t>(seekTick_, std::numeric_limits<int>::max()));
  // The synthesizer's player rewinds a track only when it goes back before the track's last
  // event sent, so a seek back to that event's tick (the start of the note that sounds, or the
  // melody's start) would skip the note there. It refuses a seek before it has read its file
  // in its first block, and while it still has a place to take (the one it keeps at a stop,
  // taken in the first block after a resume). A fresh player, given the place before it
  // starts, reads the file and goes there in this block, sending the notes that begin there.
  const bool back = !started_ || tick <= Fluid().fluid_player_get_current_tick(player_);
  if (back || Fluid().fluid_player_seek(player_, tick) != kFluidOk) {
    fluid_player_t* fresh = FreshPlayer();
    // Without memory for it, the melody plays on where it is.
    if (!fresh) {
      seekTick_ = -1;
      return;
    }
    DeletePlayer();
    player_ = fresh;
    Fluid().fluid_player_seek(player_, tick);
    Fluid().fluid_player_play(player_);
  }
  melodyFrames_ = std::llround(timing_->TickToSeconds(tick) * synth_.SampleRate());
  held_ = {};
  seekTick_ = -1;
}

double Sequencer::Progress() const {
  std::lock_guard lock(mutex_);
  if (!player_) return 1.0;
  const int total = Fluid().fluid_player_get_total_ticks(player_);
  if (total <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(Fluid().fluid_player_get_current_tick(player_)) / total);
}

bool Sequencer::Resting() const { return !player_ && quietFrames_ >= quietTailFrames_; }

void Sequencer::AfterBlock(int frames, std::unique_lock<std::mutex>& lock) {
  if (!player_) {
    fadingFrames_ += frames;
    if (Fluid().fluid_synth_get_active_voice_count(synth_.Get()) == 0)
      quietFrames_ += frames;
    else if (fadingFrames_ >= fadeLimitFrames_)
      Fluid().fluid_synth_all_sounds_off(synth_.Get(), -1);
    return;
  }
  resuming_ = false;
  if (playing_) {
    melodyFrames_ += frames;
    started_ = true;
  }
  // A file that the synthesizer's player cannot read ends it at once, without a last tick.
  if (!playing_ || !(reachedEnd_ || Fluid().fluid_player_get_status(player_) == kFluidPlayerDone)) return;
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
  changed_.notify_all();
}

// A synthesizer player for midi_, not started; null without the memory for it.
fluid_player_t* Sequencer::FreshPlayer() {
  fluid_player_t* player = Fluid().new_fluid_player(synth_.Get());
  if (!player) return nullptr;
  if (Fluid().fluid_player_add_mem(player, midi_.data(), midi_.size()) != kFluidOk) {
    Fluid().delete_fluid_player(player);
    return nullptr;
  }
  Fluid().fluid_player_set_tick_callback(player, &Sequencer::OnTick, this);
  Fluid().fluid_player_set_playback_callback(player, &Sequencer::OnEvent, this);
  return player;
}

// A fresh synthesizer player for midi_, at the melody's start; the earlier one is deleted.
// Caller holds the lock.
void Sequencer::NewPlayer() {
  DeletePlayer();
  player_ = FreshPlayer();
  if (!player_) throw std::bad_alloc();
  playing_ = false;
  seekTick_ = -1;
  started_ = false;
  melodyFrames_ = 0;
  reachedEnd_ = false;
  ended_ = false;
  held_ = {};
  restrike_ = false;
  resuming_ = false;
}

void Sequencer::DeletePlayer() {
  Fluid().delete_fluid_player(player_);
  player_ = nullptr;
}

}  // namespace media::detail
