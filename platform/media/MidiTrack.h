#pragma once
// The tracks of a Standard MIDI File and the events inside them, for what the player works out
// from a melody before it plays it: its clock (MidiTiming) and its loudness (Loudness).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace media::detail {

inline std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Calls `onTrack` with the bytes of each "MTrk" chunk of `bytes`, a file that
// IsStandardMidiFile accepted, in file order; stops at a chunk that does not fit.
template <class OnTrack>
void ForEachTrack(std::string_view bytes, OnTrack&& onTrack) {
  const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
  for (std::size_t at = 8 + headerLength; at + 8 <= bytes.size();) {
    const std::uint32_t length = BigEndian(bytes, at + 4, 4);
    if (length > bytes.size() - at - 8) break;
    if (bytes.substr(at, 4) == "MTrk") onTrack(bytes.substr(at + 8, length));
    at += 8 + length;
  }
}

// Walks the events of one track; stops at its end, at the end-of-track event, or at the first
// event that does not fit.
class TrackReader {
 public:
  explicit TrackReader(std::string_view track) : t_(track) {}

  // Calls `onTempo(tick, microseconds per quarter)` for every tempo change and
  // `onChannel(tick, status, data1, data2)` for every channel message (data2 is 0 for the
  // messages of one data byte); returns the last tick.
  template <class OnTempo, class OnChannel>
  std::int64_t Walk(OnTempo&& onTempo, OnChannel&& onChannel) {
    std::int64_t tick = 0;
    unsigned status = 0;
    while (at_ < t_.size()) {
      std::uint32_t delta = 0;
      if (!Number(delta)) break;
      if (at_ >= t_.size()) break;
      const std::int64_t eventTick = tick + delta;  // counted once the whole event is there
      unsigned byte = Byte(at_);
      if (byte >= 0x80) {
        ++at_;
        if (byte < 0xF0) status = byte;
      } else if (status == 0) {
        break;  // data without a status byte
      } else {
        byte = status;
      }
      if (byte == 0xFF) {
        if (at_ >= t_.size()) break;
        const unsigned type = Byte(at_++);
        std::uint32_t length = 0;
        if (!Number(length) || length > t_.size() - at_) break;
        if (type == 0x2F) return eventTick;
        if (type == 0x51 && length == 3) onTempo(eventTick, BigEndian(t_, at_, 3));
        at_ += length;
      } else if (byte == 0xF0 || byte == 0xF7) {
        std::uint32_t length = 0;
        if (!Number(length) || length > t_.size() - at_) break;
        at_ += length;
      } else if (byte >= 0xF0) {
        break;  // system messages have no place in a file
      } else {
        const std::size_t data = (byte & 0xF0) == 0xC0 || (byte & 0xF0) == 0xD0 ? 1 : 2;
        if (data > t_.size() - at_) break;
        onChannel(eventTick, byte, Byte(at_) & 0x7F, data == 2 ? Byte(at_ + 1) & 0x7F : 0);
        at_ += data;
      }
      tick = eventTick;
    }
    return tick;
  }

 private:
  unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(t_[at]); }
  // A variable-length number of at most four bytes.
  bool Number(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= t_.size()) return false;
      const unsigned b = Byte(at_++);
      value = value << 7 | (b & 0x7F);
      if (b < 0x80) return true;
    }
    return false;
  }

  std::string_view t_;
  std::size_t at_ = 0;
};

}  // namespace media::detail
