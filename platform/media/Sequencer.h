#pragma once
// The melody of one player on its synthesizer. Every block of sound is rendered through
// RenderBlock, under one lock, so that the melody can be loaded, stopped or released between
// two blocks while an output renders on its own thread: no note starts after a stop, and the
// synthesizer's player is never replaced while it is being driven.
#include "platform/media/SynthLibrary.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/MidiTiming.h"
#include "platform/media/Synth.h"

namespace media::detail {

// The last note that started sounding, for tests and measurements.
struct NoteOnRecord {
  std::uint64_t count = 0;  // note-ons sent to the synthesizer since the sequencer was made
  int key = -1;             // MIDI key of the last one
  std::chrono::steady_clock::time_point at;  // when its block was rendered
};

class Sequencer {
 public:
  explicit Sequencer(Synth& synth);
  ~Sequencer();
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Takes a melody (the bytes of a checked Standard MIDI File, copied), replacing any other;
  // whatever still sounds is silenced.
  void Load(std::string midi);
  // Starts the melody, resumes it after Stop, or plays it again from the start after its end.
  // A resume at the place where it stopped strikes again the notes that sounded there, so that
  // it is heard on the same note; after a seek it starts at the new place. With `notify`, the
  // end callback runs when the melody has sent its last event.
  void Start(bool notify);
  // Stops the melody and silences every voice before the next block.
  void Stop();
  // Releases the melody; notes still sounding fade out by themselves.
  void Unload();

  bool Playing() const { return playing_; }
  // Seconds of the melody rendered so far: counted in rendered frames from its start, and set
  // to the new place by a seek. 0 without a melody.
  double RenderedPosition() const;
  // Seconds from the melody's start to its last event; 0 without a melody.
  double Length() const;
  // Moves a playing melody to `seconds` (clamped to the melody), taken at the start of the next
  // block: whatever sounds is silenced there, and the notes that begin at the new place sound.
  // A melody stopped after its first block and before its end is moved too: it resumes from
  // there. False otherwise.
  bool Seek(double seconds);
  NoteOnRecord LastNoteOn() const;
  // Waits up to `limit` while a loaded melody has not been started; an output calls it before
  // its first block, so that a Start right after the output opens is heard in that block rather
  // than after a block of silence.
  void WaitForStart(std::chrono::milliseconds limit);
  // The share of the melody's ticks sent so far, from 0 to 1; 1 once the melody is released.
  double Progress() const;
  // Returns once the melody is no longer playing (ended, stopped or released) and its end, if
  // any, has been reported.
  void WaitWhilePlaying();
  void SetEndCallback(std::function<void()> callback);

  // Renders one block of `frames` frames by calling `render` (which drives the synthesizer)
  // and then reports a melody that has ended, outside the lock. Returns false without calling
  // `render` when the sequencer rests: no melody, and the last voices have faded.
  template <class Render>
  bool RenderBlock(int frames, Render&& render) {
    std::unique_lock lock(mutex_);
    if (Resting()) return false;
    BeforeBlock();
    render();
    AfterBlock(frames, lock);
    return true;
  }

 private:
  static int OnTick(void* self, int tick);
  static int OnEvent(void* self, fluid_midi_event_t* event);
  void BeforeBlock();
  bool Resting() const;
  void AfterBlock(int frames, std::unique_lock<std::mutex>& lock);
  fluid_player_t* FreshPlayer();
  void NewPlayer();
  void DeletePlayer();
  void Restrike();

  Synth& synth_;
  const long fadeLimitFrames_;
  const long quietTailFrames_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // the melody started, stopped, ended or was released
  std::string midi_;
  fluid_player_t* player_ = nullptr;
  std::function<void()> endCallback_;
  std::atomic<bool> playing_{false};
  bool notify_ = false;
  bool reachedEnd_ = false;  // set by the tick callback once the last tick is reached
  bool ended_ = false;       // the melody has played to its end since it was started
  bool notifying_ = false;   // the end callback of an ended melody is running
  long fadingFrames_ = 0;    // frames rendered since the melody was released
  long quietFrames_ = 0;     // frames rendered since the last voice faded
  std::optional<MidiTiming> timing_;          // of midi_
  std::int64_t seekTick_ = -1;                // a seek for the next block it plays; -1 none
  bool started_ = false;                      // the player has rendered its first block
  // The velocity of each note the melody holds now, by channel and key (0: none), and whether
  // the next block of a resumed melody strikes them again; resuming_ during that block.
  std::array<std::array<std::uint8_t, 128>, 16> held_{};
  bool restrike_ = false;
  bool resuming_ = false;
  std::atomic<std::int64_t> melodyFrames_{0};  // frames of the melody rendered, see RenderedPosition
  std::atomic<std::uint64_t> noteOns_{0};
  std::atomic<int> lastKey_{-1};
  std::atomic<std::chrono::steady_clock::rep> lastNoteOnAt_{0};
};

}  // namespace media::detail
