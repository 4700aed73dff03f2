#pragma once
// Where a player's sound goes. An output renders the sequencer's blocks from its creation to
// its destruction, on a thread of its own; deleting it stops the rendering first.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/Sequencer.h"
#include "platform/media/Synth.h"

namespace media::detail {

class Output {
 public:
  virtual ~Output() = default;
  // Seconds from a rendered block to its sound leaving the speakers.
  virtual double LatencySeconds() const { return 0.0; }
  // Stops taking blocks at once: from its return the output no longer touches the sequencer or
  // the synthesizer, so that another output may render them while this one is deleted, on any
  // thread (a stream to the sound server can take a second or two to let go).
  virtual void Retire() = 0;
  // The stream has gone away (the sound server ended); nothing will sound through it.
  virtual bool Lost() const { return false; }
};

// The desktop's sound server, else ALSA, with a latency of a few blocks, its samples scaled by
// `volume` (0 to 1, read at each block). When its stream is lost
// (the sound server went away) it stops the sequencer and, if a melody was playing, calls
// `onLost` once, on its audio thread. Raises platform::PlayerError(kNoAudioOutput) when neither opens.
std::unique_ptr<Output> OpenAudioOutput(Synth& synth, Sequencer& sequencer, const std::atomic<float>& volume,
                                        std::function<void()> onLost);

// Renders at the pace of real time into a WAV file at `wavPath` (UTF-8), or into nothing when
// it is empty. Raises platform::PlayerError(kNoAudioOutput) when the file cannot be created.
std::unique_ptr<Output> OpenPacedOutput(Synth& synth, Sequencer& sequencer, const std::string& wavPath);

}  // namespace media::detail
