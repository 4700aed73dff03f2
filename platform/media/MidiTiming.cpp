#include "platform/media/MidiTiming.h"

#include <algorithm>
#include <cmath>

namespace media::detail {
namespace {

constexpr double kDefaultMicrosPerQuarter = 500'000.0;  // 120 beats a minute until told otherwise

std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Walks the events of one track; stops at its end, at the end-of-track event, or at the first
// event that does not fit.
class TrackReader {
 public:
  explicit TrackReader(std::string_view track) : t_(track) {}

  // Adds every tempo change (tick, microseconds per quarter) and returns the last tick.
  template <class OnTempo>
  std::int64_t Walk(OnTempo&& onTempo) {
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

}  // namespace

MidiTiming::MidiTiming(std::string_view bytes) {
  const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
  const std::uint32_t division = BigEndian(bytes, 12, 2);
  // Ticks per quarter note, or (high bit set) frames a second and ticks per frame.
  const bool smpte = (division & 0x8000) != 0;
  const double ticksPerQuarter = division & 0x7FFF;
  const double framesPerSecond = std::max(1.0, std::abs(static_cast<double>(static_cast<std::int8_t>(division >> 8))));
  const double smpteSecondsPerTick = smpte ? 1.0 / (framesPerSecond * std::max(1u, division & 0xFF)) : 0.0;
  std::vector<std::pair<std::int64_t, std::uint32_t>> changes;
  for (std::size_t at = 8 + headerLength; at + 8 <= bytes.size();) {
    const std::uint32_t length = BigEndian(bytes, at + 4, 4);
    if (length > bytes.size() - at - 8) break;
    if (bytes.substr(at, 4) == "MTrk") {
      TrackReader track(bytes.substr(at + 8, length));
      const std::int64_t end =
          track.Walk([&](std::int64_t tick, std::uint32_t micros) { changes.emplace_back(tick, micros); });
      totalTicks_ = std::max(totalTicks_, end);
    }
    at += 8 + length;
  }
  auto perTick = [&](double micros) {
    return smpte ? smpteSecondsPerTick : micros / 1e6 / std::max(1.0, ticksPerQuarter);
  };
  std::stable_sort(changes.begin(), changes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tempi_.push_back({0, perTick(kDefaultMicrosPerQuarter)});
  for (const auto& [tick, micros] : changes) {
    if (micros == 0) continue;
    if (tempi_.back().tick == tick)
      tempi_.back().secondsPerTick = perTick(micros);
    else
      tempi_.push_back({tick, perTick(micros)});
  }
}

double MidiTiming::TickToSeconds(std::int64_t tick) const {
  double seconds = 0;
  for (std::size_t i = 0; i < tempi_.size(); ++i) {
    const std::int64_t end = i + 1 < tempi_.size() ? std::min(tick, tempi_[i + 1].tick) : tick;
    if (end <= tempi_[i].tick) break;
    seconds += static_cast<double>(end - tempi_[i].tick) * tempi_[i].secondsPerTick;
  }
  return seconds;
}

std::int64_t MidiTiming::SecondsToTick(double seconds) const {
  if (!(seconds > 0)) return 0;
  double start = 0;
  for (std::size_t i = 0; i < tempi_.size(); ++i) {
    const bool last = i + 1 == tempi_.size();
    const double span =
        last ? 0 : static_cast<double>(tempi_[i + 1].tick - tempi_[i].tick) * tempi_[i].secondsPerTick;
    if (last || seconds < start + span) {
      const double ticks = std::ceil((seconds - start) / tempi_[i].secondsPerTick - 1e-9);
      const double left = static_cast<double>(totalTicks_ - tempi_[i].tick);
      if (!(ticks < left)) return totalTicks_;  // also for a time that is not a number
      return tempi_[i].tick + static_cast<std::int64_t>(std::max(0.0, ticks));
    }
    start += span;
  }
  return totalTicks_;
}

}  // namespace media::detail
