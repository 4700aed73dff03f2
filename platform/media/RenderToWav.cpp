#include "platform/media/Failure.h"
#include "platform/media/Loudness.h"
#include "platform/media/MidiFile.h"
#include "platform/media/Output.h"
#include "platform/media/Player.h"
#include "platform/media/Sequencer.h"
#include "platform/media/Synth.h"
#include "platform/media/WavRenderer.h"

namespace media {

namespace {
// About a third of a second of sound: a few milliseconds of rendering between two questions.
constexpr long kBlocksPerProgress = 64;
}  // namespace

bool RenderToWav(const text::String& midiPath, const std::string& wavPath, const std::string& soundFont,
                 const RenderProgress& progress) {
  std::string midi = detail::ReadMidiFile(midiPath);
  detail::Synth synth(soundFont);
  synth.SetGain(detail::MelodyGain(midi));
  detail::Sequencer sequencer(synth);
  sequencer.Load(std::move(midi));
  detail::WavRenderer wav(synth, wavPath);

  sequencer.Start(false);
  bool released = false;
  bool written = true;
  long blocks = 0;
  // Blocks follow each other without waiting; once the melody is over it is released, and the
  // rendering goes on until its last notes have faded.
  while (sequencer.RenderBlock(detail::kBlockFrames, [&] { written = wav.RenderBlock(); })) {
    if (!written) detail::Fail(kNoAudioOutput, detail::PathText(wavPath));
    if (!released && !sequencer.Playing()) {
      sequencer.Unload();
      released = true;
    }
    // Asked every few blocks only: working out the share reads the whole melody.
    if (progress && ++blocks % kBlocksPerProgress == 0 && !progress(sequencer.Progress())) return false;
  }
  if (!wav.Finish()) detail::Fail(kNoAudioOutput, detail::PathText(wavPath));
  return true;
}

}  // namespace media
