// The melody engine from any file to its MIDI file, judged by a reader of its own.
//
// Input: byte 0 picks the reading method and the scale entry, byte 1 the rhythm and tone
// entries (each from "none checked" to its last entry), byte 2 with its top bit set extends the
// file by a hole of up to 4 MB, so that samples reach far blocks; the rest is the file.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Conversion.h"
#include "engine/core/MidiFile.h"
#include "engine/core/Notes.h"
#include "fuzz/engine/SmfReader.h"
#include "fuzz/support/FuzzFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "engine: %s %s\n", what, detail.c_str());
  std::abort();
}

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return low <= v && v <= high; }

void CheckMelody(const engine::Melody& m) {
  if (!Within(m.Scale, 1, 8) || !Within(m.Rhythm, 1, 5) || !Within(m.Tone, 1, 4) || !Within(m.Key, 0, 11) ||
      !Within(m.TempoShift, -14, 15) || !Within(m.Tempo(), 56, 135))
    Fail("a melody value out of its range");
  if (m.BaseTempo != 70 && m.BaseTempo != 80 && m.BaseTempo != 100 && m.BaseTempo != 120)
    Fail("an unknown base tempo");
  if (m.ProgramNumber != 46 && m.ProgramNumber != 107) Fail("an unknown program");
}

// What the program's files hold beyond a sound file: one track at 48 ticks a quarter, its name
// of 127 bytes, the melody's tempo, notes as pairs of a sounding note-on and its end, at most
// 2,501 of them, and the size that the notes and program changes give.
void CheckFile(const std::vector<std::uint8_t>& bytes, const engine::Melody& m) {
  fuzzengine::Smf smf;
  const std::string error = fuzzengine::ReadSmf(bytes, smf);
  if (!error.empty()) Fail("a MIDI file that a strict reader refuses:", error);
  if (smf.format != 1 || smf.tracks.size() != 1 || smf.division != 48) Fail("the wrong header");
  const auto& events = smf.tracks[0];
  std::size_t notes = 0, programs = 0, tempos = 0, names = 0;
  bool pastSetUp = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const fuzzengine::SmfEvent& e = events[i];
    if (e.runningStatus) Fail("an event without its status byte");
    const int kind = e.status & 0xF0, channel = e.status & 0x0F;
    if (e.status == 0xFF && e.metaType == 0x03) {
      ++names;
      if (e.data.size() != engine::TrackNameLength) Fail("a track name that is not 127 bytes");
    } else if (e.status == 0xFF && e.metaType == 0x51) {
      ++tempos;
      pastSetUp = true;
      const std::uint32_t micros = static_cast<std::uint32_t>(e.data[0] << 16 | e.data[1] << 8 | e.data[2]);
      if (micros != static_cast<std::uint32_t>(60'000'000 / m.Tempo())) Fail("a tempo other than the melody's");
    } else if (kind == 0x90 && pastSetUp) {
      if (channel > 1) Fail("a note on a third channel");
      if (i + 1 >= events.size()) Fail("a note without its end");
      const fuzzengine::SmfEvent& end = events[i + 1];
      if (e.delta != 0 || end.status != e.status || end.data[0] != e.data[0] || end.data[1] != 0)
        Fail("a note whose end does not follow it");
      if (e.data[1] != 0 && e.data[1] != 100) Fail("a velocity other than 100");
      ++notes;
      ++i;
    } else if (kind == 0xC0 && pastSetUp) {
      ++programs;
      if (e.data[0] != 46 && e.data[0] != 107) Fail("a program other than harp or koto");
    } else if (pastSetUp && !(e.status == 0xFF && e.metaType == 0x2F)) {
      Fail("an unexpected event among the notes");
    }
  }
  if (names != 1 || tempos != 1) Fail("not one track name and one tempo");
  if (notes > static_cast<std::size_t>(engine::NoteLimit)) Fail("more notes than the limit");
  if (programs > 2 || (programs > 0 && m.Tone < 3)) Fail("program changes that the tone does not need");
  if (bytes.size() != 237 + 8 * notes + 3 * programs) Fail("a file size that the notes do not explain");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  engine::MenuChoices menus;
  menus.Method = data[0] & 1 ? engine::ReadMethod::Spread : engine::ReadMethod::Head;
  menus.ScaleIndex = (data[0] >> 1) % 10 - 1;
  menus.RhythmIndex = data[1] % 7 - 1;
  menus.ToneIndex = (data[1] >> 3) % 6 - 1;
  const std::size_t zeros = data[2] & 0x80 ? std::size_t{data[2] & 0x7Fu} * 32 * 1024 : 0;

  const text::String path = fuzzsupport::WriteScratchFile("input.bin", data + 3, size - 3, zeros);
  const text::String midiPath = text::FromUtf8(fuzzsupport::ScratchFolder() + "Bytetune.mid");
  static auto notes = std::make_unique<engine::NoteList>();
  const engine::Melody melody = engine::ConvertFile(path, menus, *notes, midiPath);
  CheckMelody(melody);
  if (menus.ScaleIndex > 0 && melody.Scale != menus.ScaleIndex) Fail("a scale other than the menu's");
  if (menus.ToneIndex > 0 && melody.Tone != menus.ToneIndex) Fail("a tone other than the menu's");
  if (menus.RhythmIndex > 0 && melody.Rhythm != menus.RhythmIndex) Fail("a rhythm other than the menu's");

  CheckFile(fuzzsupport::ReadScratchFile("Bytetune.mid"), melody);
  return 0;
}
