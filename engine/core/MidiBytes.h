#pragma once
// Byte writers of the MIDI file: big-endian integers, raw text and the prepared events whose
// variable bytes (key, duration, channel, program, value) are stored in place before writing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Where the writers put their bytes. Write stores all `count` bytes or raises (for a file,
// platform::FileWriteError naming it); a write never fails silently.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* data, std::size_t count) = 0;
};

// Collects the bytes in memory, so that a whole file is assembled before one write to disk.
class MemorySink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes_.insert(bytes_.end(), data, data + count);
  }
  void Reserve(std::size_t count) { bytes_.reserve(count); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

using NotePair = std::array<std::uint8_t, 8>;      // note-on, duration, note-on with velocity 0
using ProgramEvent = std::array<std::uint8_t, 3>;  // delta 0, Cc, program
using FourByteEvent = std::array<std::uint8_t, 4>;

// Stores the low `count` (1-4) bytes of `value` at `place`, most significant first.
void PutBigEndian(std::int32_t count, std::uint8_t* place, std::uint32_t value);

// Writes the low `count` (1-4) bytes of `value`, most significant first.
void WriteBigEndian(ByteSink& sink, std::int32_t count, std::uint32_t value);

// Writes the bytes of the text, with no length and no terminator.
void WriteRawText(ByteSink& sink, std::string_view text);

// Microseconds a quarter note lasts at `tempo` beats a minute (at least 4), truncated.
std::uint32_t MicrosPerQuarter(std::int32_t tempo);

// Writes delta, FF 51 03 and 60,000,000 / tempo microseconds per quarter note (3 bytes).
// `tempo` in quarter notes per minute, at least 4.
void WriteTempoEvent(ByteSink& sink, std::uint8_t delta, std::int32_t tempo);

// Stores the key into bytes 3 and 7 of the pair and writes its 8 bytes.
void WriteNotePair(ByteSink& sink, std::uint8_t key, NotePair& pair);

// Stores the program into byte 3 of the event and writes its 3 bytes.
void WriteProgramChange(ByteSink& sink, std::uint8_t program, ProgramEvent& event);

// Stores the value into byte 4 of the event and writes its 4 bytes.
void WriteFourByteEvent(ByteSink& sink, std::uint8_t value, FourByteEvent& event);

}  // namespace engine
