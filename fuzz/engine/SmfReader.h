#pragma once
// A strict reader of Standard MIDI Files, written apart from the program's own writer so that
// it judges the files without sharing their assumptions: chunks and lengths exact, variable-
// length numbers of at most four bytes, data bytes below 0x80, the known meta events at their
// fixed lengths, every track closed by one end-of-track event that ends the chunk, nothing
// after the last track.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzzengine {

struct SmfEvent {
  std::uint64_t tick = 0;       // absolute, from the track's start
  std::uint32_t delta = 0;
  std::uint8_t status = 0;      // 0x80-0xEF, 0xF0, 0xF7 or 0xFF
  bool runningStatus = false;   // the status byte was left out
  std::uint8_t metaType = 0;    // for 0xFF
  std::vector<std::uint8_t> data;  // the channel message's data bytes, or the meta/sysex bytes
};

struct Smf {
  int format = 0;
  int division = 0;
  std::vector<std::vector<SmfEvent>> tracks;
};

// Reads `file` into `out`. Returns "" when the file is sound, else what is wrong with it.
std::string ReadSmf(std::span<const std::uint8_t> file, Smf& out);

}  // namespace fuzzengine
