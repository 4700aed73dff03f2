#pragma once
// The media player: plays a Standard MIDI File through an embedded synthesizer with a General
// MIDI SoundFont. Each player loads its synthesizer and SoundFont at its first Open and keeps
// them as long as it lives (the program's one player lives for the run). Open reads the whole
// file into memory, so the player never holds the file open.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/text/Sjis.h"

namespace media {

// Paused: an open melody held by Pause, which Play resumes where it was.
enum class Mode { NotReady, Stopped, Playing, Paused };

// Where the sound goes. The program always uses Audio; tests and tools use the others, which
// render at the pace of real time as a sound card would. WavFile writes a new file at each Open.
enum class Output { Audio, WavFile, Nothing };

// The program's own General MIDI SoundFont (TimGM6mb), named by its path rather than through
// the synthesizer's default setting: that setting follows the desktop's alternatives, which
// another program (a notation editor, say) may point at a SoundFont of its own.
inline constexpr const char* kProgramSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct PlayerOptions {
  Output output = Output::Audio;
  std::string wavPath;    // with Output::WavFile, UTF-8
  std::string soundFont;  // empty: the program's own SoundFont (TimGM6mb)
};

// The player's error numbers; each has its own Japanese text (ErrorText).
enum ErrorCode : int {
  kNoError = 0,
  kNoSoundFont = 301,
  kSoundFontUnreadable = 302,
  kNoAudioOutput = 303,
  kFileUnreadable = 304,
  kNotMidiFile = 305,
  kNotOpen = 306,
  kNoSynthesizer = 307,
};
text::String ErrorText(int code);

class Player {
 public:
  explicit Player(PlayerOptions options = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The SoundFont of every melody from the next Open on (UTF-8; empty: the program's own). A
  // change lets go of the open melody and of the synthesizer, which Prepare or Open then loads
  // with the new one.
  void SetSoundFont(const std::string& path);
  const std::string& SoundFont() const;

  void SetFileName(const text::String& path);
  const text::String& FileName() const;

  // Apply to the next command only, as the program sets them before Open; every command
  // consumes both. Notify matters to Play alone and is on unless set off (the end callback
  // runs); Wait makes Play return only once the melody is over, and is off unless set.
  void SetNotify(bool notify);
  void SetWait(bool wait);

  // Starts loading the synthesizer and its SoundFont on a worker thread, so that the first Open
  // finds them ready; does nothing once they are loaded or loading. Raises nothing: a load that
  // fails is tried again by Open, which then reports it.
  void Prepare();
  // Loads the synthesizer (once; waits for Prepare's load), reads and checks the file, opens a
  // fresh audio output. An open player is closed first. Raises platform::PlayerError with
  // Error() and ErrorMessage() set.
  void Open();
  // Starts playing and returns at once; resumes after Stop, starts again after the end.
  // Raises platform::PlayerError(kNotOpen) when not open.
  void Play();
  // Holds the playing melody at the block that sounds now; Play goes on from the same sample,
  // with the notes that sounded at the pause struck again.
  // Does nothing unless it plays. Raises platform::PlayerError(kNotOpen) when not open, and
  // Play after it raises kNoAudioOutput when the sound output went away meanwhile.
  void Pause();
  // Silences at once; no note keeps sounding. Raises platform::PlayerError(kNotOpen) when not
  // open.
  void Stop();
  // Releases the melody (stopping it first if it plays). Notes that still sound after the end
  // of a melody fade out by themselves; the audio output rests until the next Open. Closing a
  // player that is not open does nothing.
  void Close();

  // Seconds of the open melody that have reached the speakers: the synthesizer's rendered
  // position less the output's latency, never below 0. 0 when not open.
  double Position() const;
  // Seconds from the open melody's start to its last event; 0 when not open.
  double Length() const;
  // Moves the playing melody to `seconds` (clamped to the melody); it plays on from there
  // within one audio period. A paused melody is moved while held: Position says the new place
  // at once and Play resumes from it. False, and nothing changes, when no melody plays or is
  // paused.
  bool Seek(double seconds);

  // The loudness of the sound at the speakers, from 0 (silent) to 1 (as rendered), applied to
  // the rendered samples of the audio output from its next block; a WAV output and
  // RenderToWav keep the rendered level. 1 unless set.
  void SetVolume(double volume);
  double Volume() const;

  Mode GetMode() const;
  int Error() const;                // error number of the last command, 0 when it succeeded
  text::String ErrorMessage() const;  // ErrorText(Error())

  // Called on the audio thread when a melody played with Notify has sent its last event; the
  // caller posts it to its own thread. The mode is Stopped from then on. The callback must not
  // throw, nor call Open, Play, Stop or Close itself.
  void SetEndCallback(std::function<void()> callback);
  // Called once on the audio thread when the sound output goes away while it plays (the sound
  // server ended): the melody is stopped (Mode Stopped) and stays open; the next Open looks for
  // the sound server again. Taken by each Open; the same rules as for the end callback apply.
  void SetLostCallback(std::function<void()> callback);

  // The synthesizer's voices that sound now, 0 before the first Open: a view of what reaches
  // the speakers, for tests and measurements.
  int ActiveVoiceCount() const;
  // The last note-on the synthesizer received, counted from the first Open, for the same use.
  struct NoteOn {
    std::uint64_t count = 0;
    int key = -1;
    std::chrono::steady_clock::time_point at;
  };
  NoteOn LastNoteOn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Called between blocks of a rendering with the share of the melody rendered so far (0 to 1,
// 1 during the fading end); returning false stops the rendering.
using RenderProgress = std::function<bool(double share)>;

// Renders a Standard MIDI File into a WAV file (44.1 kHz, 16-bit stereo) as fast as the
// processor allows, with the same synthesizer and SoundFont, including the fading end. Returns
// false when `progress` stopped it; the WAV file is then incomplete and the caller's to remove.
// Raises platform::PlayerError.
bool RenderToWav(const text::String& midiPath, const std::string& wavPath, const std::string& soundFont = {},
                 const RenderProgress& progress = {});

}  // namespace media
