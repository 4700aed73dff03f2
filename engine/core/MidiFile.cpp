#include "engine/core/MidiFile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MidiBytes.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"

namespace engine {
namespace {

constexpr std::size_t TrackLengthOffset = 18;
constexpr std::size_t FixedPartSize = 237;     // every byte of a file with no note
constexpr std::int32_t WholeNoteTicks = 192;   // 4 quarter notes of 48 ticks
constexpr std::int32_t CodeShift = 20 - 24;
constexpr std::int32_t KeyBase = 35;
constexpr std::uint8_t Volume = 88;            // level 7 of 10, × 12.7, truncated
constexpr std::uint8_t NoteOnVelocity = 100;
constexpr std::uint8_t HarpProgram = 46;
constexpr std::uint8_t KotoProgram = 107;

// Pan 64 + channel, pitch-bend range 2 semitones, bend centred, full expression, the volume,
// and the channel's own program (harp on 0, koto on 1).
void WriteChannelSetUp(ByteSink& sink, std::uint8_t channel) {
  const std::uint8_t cc = 0xB0 | channel;
  FourByteEvent pan = {0x00, cc, 0x0A, 0x00};
  WriteFourByteEvent(sink, static_cast<std::uint8_t>(64 + channel), pan);
  const std::uint8_t events[] = {
      0x00, cc, 0x64, 0x00,                                      // RPN low byte 0
      0x00, cc, 0x65, 0x00,                                      // RPN high byte 0: bend range
      0x00, cc, 0x06, 0x02,                                      // data entry: 2 semitones
      0x00, static_cast<std::uint8_t>(0xE0 | channel), 0x00, 0x40,  // pitch bend centre
      0x00, cc, 0x0B, 0x7F,                                      // expression
      0x00, cc, 0x07, Volume,                                    // volume
  };
  sink.Write(events, sizeof events);
  ProgramEvent program = {0x00, static_cast<std::uint8_t>(0xC0 | channel), 0x00};
  WriteProgramChange(sink, channel == 0 ? HarpProgram : KotoProgram, program);
}

// Tones 3 and 4 split the notes by pitch between harp and koto.
bool IsSplit(const Melody& melody) { return melody.Tone == 3 || melody.Tone == 4; }

// Status bytes of both halves of a prepared pair on `channel`.
void SetPairChannel(NotePair& pair, std::uint8_t channel) {
  PutBigEndian(1, &pair[1], 0x90u | channel);
  PutBigEndian(1, &pair[5], 0x90u | channel);
}

}  // namespace

std::uint8_t MidiKeyOf(std::int32_t code, const Melody& melody) {
  if (code <= 0) return 0;
  const std::int32_t shifted = code + CodeShift;
  if (shifted <= 0) return 0;
  return static_cast<std::uint8_t>(MapToScale(melody.Scale, shifted) + KeyBase + melody.Key);
}

std::uint32_t DurationTicks(std::int32_t length) {
  return static_cast<std::uint32_t>(std::lrint(static_cast<double>(WholeNoteTicks) / length));
}

std::uint8_t NoteChannel(std::int32_t code, const Melody& melody, std::int32_t splitCode) {
  return IsSplit(melody) && code < splitCode ? 1 : 0;
}

std::uint8_t ChannelProgram(std::uint8_t channel, const Melody& melody) {
  if (melody.Tone == 3) return channel == 0 ? KotoProgram : HarpProgram;
  if (melody.Tone == 4) return channel == 0 ? HarpProgram : KotoProgram;
  return static_cast<std::uint8_t>(melody.ProgramNumber);
}

std::int32_t MapToScale(std::int32_t scale, std::int32_t shiftedCode) {
  if (shiftedCode == 0) return 0;
  const auto row = static_cast<std::size_t>(scale - 1);
  return 12 * (shiftedCode / 12) + ScaleSteps.at(row)[static_cast<std::size_t>(shiftedCode % 12)] + 1;
}

std::int32_t SplitCode(std::int32_t codeMin, std::int32_t codeMax) {
  return static_cast<std::int32_t>(codeMin + (codeMax - codeMin) / 2.0);
}

text::String TrackName(const text::String& currentFile) {
  const std::size_t sep = text::FindLastSeparator(currentFile, "/");
  text::String name = sep == text::String::npos ? currentFile : currentFile.substr(sep + 1);
  name += CreditText;
  name.resize(TrackNameLength, ' ');
  return name;
}

std::vector<std::uint8_t> BuildMidiFile(const NoteList& notes, const text::String& currentFile,
                                        const Melody& melody) {
  MemorySink sink;
  sink.Reserve(FixedPartSize + 8 * static_cast<std::size_t>(std::max(notes.NoteCount, 0)) + 6);

  WriteRawText(sink, "MThd");
  WriteBigEndian(sink, 4, 6);
  WriteBigEndian(sink, 2, 1);   // format 1
  WriteBigEndian(sink, 2, 1);   // one track
  WriteBigEndian(sink, 2, 48);  // ticks per quarter note
  WriteRawText(sink, "MTrk");
  WriteBigEndian(sink, 4, 0);   // track length, filled in at the end

  const std::uint8_t nameEvent[] = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(TrackNameLength)};
  sink.Write(nameEvent, sizeof nameEvent);
  WriteRawText(sink, TrackName(currentFile));
  const std::uint8_t timeSignature[] = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
  sink.Write(timeSignature, sizeof timeSignature);
  WriteChannelSetUp(sink, 0);
  WriteChannelSetUp(sink, 1);
  ProgramEvent program = {0x00, 0xC0, 0x00};
  WriteProgramChange(sink, static_cast<std::uint8_t>(melody.ProgramNumber), program);
  WriteTempoEvent(sink, 0, melody.Tempo());

  NotePair sounding = {0x00, 0x90, 0x00, NoteOnVelocity, 0x00, 0x90, 0x00, 0x00};
  NotePair rest = {0x00, 0x90, 0x00, 0x00, 0x00, 0x90, 0x00, 0x00};
  const bool split = IsSplit(melody);
  const std::int32_t splitCode = split ? SplitCode(notes.CodeMin, notes.CodeMax) : 0;
  // The last program change written in front of each part's notes (-1: none yet).
  std::int32_t lastProgram[2] = {-1, -1};

  for (std::int32_t j = 0; j < notes.NoteCount && j < MaxNotes; ++j) {
    const std::int32_t code = notes.NoteCodes[static_cast<std::size_t>(j)];
    if (code < 0) break;
    const std::uint8_t midiKey = MidiKeyOf(code, melody);
    NotePair& pair = midiKey == 0 ? rest : sounding;
    const std::uint8_t channel = NoteChannel(code, melody, splitCode);
    if (split) {
      const std::uint8_t program = ChannelProgram(channel, melody);
      if (lastProgram[channel] != program) {
        ProgramEvent change = {0x00, static_cast<std::uint8_t>(0xC0 | channel), 0x00};
        WriteProgramChange(sink, program, change);
        lastProgram[channel] = program;
      }
    }
    SetPairChannel(pair, channel);
    PutBigEndian(1, &pair[4], DurationTicks(notes.NoteLengths[static_cast<std::size_t>(j)]));
    WriteNotePair(sink, midiKey, pair);
  }

  const std::uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
  sink.Write(endOfTrack, sizeof endOfTrack);
  std::vector<std::uint8_t>& bytes = sink.Bytes();
  PutBigEndian(4, bytes.data() + TrackLengthOffset,
               static_cast<std::uint32_t>(bytes.size() - TrackLengthOffset - 4));
  return std::move(bytes);
}

void WriteMidiFile(const std::string& midiPath, const text::String& currentFile,
                   const NoteList& notes, const Melody& melody) {
  const std::vector<std::uint8_t> bytes = BuildMidiFile(notes, currentFile, melody);
  // A pipe or a device stands there on purpose (or the path was given as one): neither fed the
  // melody nor removed.
  if (files::SpecialFileExists(midiPath))
    throw platform::FileOpenError(files::detail::NotRegularFileToWrite(midiPath));
  // Made again at every conversion: no wait for the disk.
  files::ReplaceFile(midiPath, bytes.data(), bytes.size(), files::Durability::System);
}

}  // namespace engine
