/*
 * Turns integers, text and prepared events into bytes for a ByteSink; the event writers patch the
 * caller's array in place, so the change outlasts the call.
 */
#include "engine/core/MidiBytes.h"

namespace engine {

void PutBigEndian(std::int32_t count, std::uint8_t* place, std::uint32_t value) {
  // Fills from the end: 0x1234 with count 2 stores 0x34, then 0x12; higher bytes are dropped.
  for (std::int32_t i = count - 1; i >= 0; --i) {
    place[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

void WriteBigEndian(ByteSink& sink, std::int32_t count, std::uint32_t value) {
  // Bounds `count`: more than 4 would overrun it.
  std::uint8_t bytes[4];
  PutBigEndian(count, bytes, value);
  sink.Write(bytes, static_cast<std::size_t>(count));
}

void WriteRawText(ByteSink& sink, std::string_view text) {
  sink.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void WriteTempoEvent(ByteSink& sink, std::uint8_t delta, std::int32_t tempo) {
  // The closing 0x03 is the data length and must match the 3 bytes written below.
  const std::uint8_t head[] = {delta, 0xFF, 0x51, 0x03};
  sink.Write(head, sizeof head);
  WriteBigEndian(sink, 3, MicrosPerQuarter(tempo));
}

// Tempo 4 gives 15,000,000, which fits 3 bytes; 3 would give 20,000,000 and lose its top byte, and
// 0 would divide by zero.
std::uint32_t MicrosPerQuarter(std::int32_t tempo) { return static_cast<std::uint32_t>(60'000'000 / tempo); }

void WriteNotePair(ByteSink& sink, std::uint8_t key, NotePair& pair) {
  pair[2] = key;
  // The velocity-0 half ends the note only if its key matches the first half's.
  pair[6] = key;
  sink.Write(pair.data(), pair.size());
}

void WriteProgramChange(ByteSink& sink, std::uint8_t program, ProgramEvent& event) {
  event[2] = program;
  sink.Write(event.data(), event.size());
}

void WriteFourByteEvent(ByteSink& sink, std::uint8_t value, FourByteEvent& event) {
  // The first three bytes go out as the caller prepared them.
  event[3] = value;
  sink.Write(event.data(), event.size());
}

}  // namespace engine
