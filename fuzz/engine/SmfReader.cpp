/*
 * Parses a MIDI file held in memory by strict rules and returns the first rule it breaks as text,
 * or an empty string when the whole file fits. ReadSmf reads the header, then cuts out each track
 * chunk for ReadTrack, which turns its bytes into events with running tick totals. Both read
 * through a Cursor that only moves forward, so the calls follow the order of the fields in the
 * file. After an error the output may hold the part parsed so far; it is complete only when the
 * result is empty.
 */
#include "fuzz/engine/SmfReader.h"

#include <cstring>

namespace fuzzengine {
namespace {

// Holds a view, not a copy, so the bytes must outlive it. Except for Sub, each read checks what is
// left and returns false instead of running past the end.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Left() const { return bytes_.size() - at_; }
  bool Byte(std::uint8_t& b) {
    if (Left() < 1) return false;
    b = bytes_[at_++];
    return true;
  }
  bool Peek(std::uint8_t& b) const {
    if (Left() < 1) return false;
    b = bytes_[at_];
    return true;
  }
  // Takes at most 4 bytes, the width of v: 01 E0 gives 1 × 256 + 224 = 480.
  bool BigEndian(int count, std::uint32_t& v) {
    if (Left() < static_cast<std::size_t>(count)) return false;
    v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | bytes_[at_++];
    return true;
  }
  bool Tag(const char* tag) {
    if (Left() < 4 || std::memcmp(bytes_.data() + at_, tag, 4) != 0) return false;
    at_ += 4;
    return true;
  }
  // Seven bits a byte, high part first; a set top bit means another byte follows. 81 48 gives 1 ×
  // 128 + 72 = 200.
  bool Quantity(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;  // a fifth byte would be needed
  }
  bool Take(std::size_t count, std::vector<std::uint8_t>& out) {
    if (Left() < count) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  // Unchecked: count must not exceed Left(), which ReadSmf tests before calling.
  std::span<const std::uint8_t> Sub(std::size_t count) {
    auto s = bytes_.subspan(at_, count);
    at_ += count;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Data bytes of each channel message, by the status's high nibble 8-E.
int DataBytes(std::uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

// The fixed lengths of the meta events whose length the format defines; -1 for the others.
int MetaLength(std::uint8_t type) {
  switch (type) {
    case 0x00: return 2;     // sequence number
    case 0x20: return 1;     // channel prefix
    case 0x2F: return 0;     // end of track
    case 0x51: return 3;     // set tempo
    case 0x54: return 5;     // SMPTE offset
    case 0x58: return 4;     // time signature
    case 0x59: return 2;     // key signature
    default: return -1;
  }
}

std::string ReadTrack(std::span<const std::uint8_t> chunk, std::vector<SmfEvent>& events) {
  Cursor c(chunk);
  // 0 means no status to run on; it cannot be mistaken for one, since status bytes start at 0x80.
  std::uint8_t running = 0;
  std::uint64_t tick = 0;
  for (;;) {
    SmfEvent e;
    if (!c.Quantity(e.delta)) return "a delta time that is cut off or longer than four bytes";
    tick += e.delta;
    e.tick = tick;
    std::uint8_t b;
    // Only peeked, because under running status this byte is already the first data byte and the
    // loop below must still read it.
    if (!c.Peek(b)) return "a track that ends after a delta time";
    if (b & 0x80) {
      c.Byte(b);
      e.status = b;
    } else {
      if (running == 0) return "a data byte without a status to run on";
      e.status = running;
      e.runningStatus = true;
    }
    if (e.status < 0xF0) {
      running = e.status;
      for (int i = 0; i < DataBytes(e.status); ++i) {
        if (!c.Byte(b)) return "a channel message cut off";
        if (b & 0x80) return "a data byte of 0x80 or more";
        e.data.push_back(b);
      }
    } else if (e.status == 0xF0 || e.status == 0xF7) {
      // Cancels running status, so a channel message after this event must bring its own status
      // byte.
      running = 0;
      std::uint32_t length;
      if (!c.Quantity(length) || !c.Take(length, e.data)) return "a system-exclusive event cut off";
    } else if (e.status == 0xFF) {
      running = 0;
      std::uint32_t length;
      if (!c.Byte(e.metaType) || (e.metaType & 0x80)) return "a meta event without a valid type";
      if (!c.Quantity(length) || !c.Take(length, e.data)) return "a meta event cut off";
      const int fixed = MetaLength(e.metaType);
      if (fixed >= 0 && static_cast<int>(length) != fixed) return "a meta event of the wrong length";
      if (e.metaType == 0x2F) {
        // The only successful way out: a track without this event runs on until a read fails.
        events.push_back(std::move(e));
        if (c.Left() != 0) return "bytes after the end of the track";
        return "";
      }
    } else {
      return "a real-time or system-common status, which files do not hold";
    }
    events.push_back(std::move(e));
  }
}

}  // namespace

std::string ReadSmf(std::span<const std::uint8_t> file, Smf& out) {
  Cursor c(file);
  std::uint32_t length, format, tracks, division;
  if (!c.Tag("MThd")) return "no MThd chunk at the start";
  if (!c.BigEndian(4, length) || length != 6) return "a header chunk whose length is not 6";
  if (!c.BigEndian(2, format) || !c.BigEndian(2, tracks) || !c.BigEndian(2, division)) return "a header cut off";
  if (format > 2) return "an unknown format";
  // Format 0 holds exactly one track, the others at least one.
  if (tracks == 0 || (format == 0 && tracks != 1)) return "a track count the format does not allow";
  if (division == 0) return "a division of 0";
  out.format = static_cast<int>(format);
  out.division = static_cast<int>(division);
  out.tracks.clear();
  for (std::uint32_t t = 0; t < tracks; ++t) {
    if (!c.Tag("MTrk")) return "a track chunk missing";
    if (!c.BigEndian(4, length) || length > c.Left()) return "a track length beyond the file";
    out.tracks.emplace_back();
    // A cursor over this chunk alone keeps events from reading into the next track.
    const std::string error = ReadTrack(c.Sub(length), out.tracks.back());
    if (!error.empty()) return error;
  }
  if (c.Left() != 0) return "bytes after the last track";
  return "";
}

}  // namespace fuzzengine
