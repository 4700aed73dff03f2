/*
 * Builds small MIDI files in memory and measures recorded WAV files, so that tests can check what
 * was played. Melody collects delta-timed events in a track first, because the chunk header before
 * it has to state the track's length. ReadWav walks the RIFF chunks into interleaved float
 * samples, and Rms turns a span of seconds into the loudness of those samples.
 */
#include "tests/platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/support/TempDir.h"

namespace mediatest {
namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// Seven bits go in a byte, high group first, with the top bit set on every byte but the last: 240
// becomes 0x81 0x70.
void PutDelta(std::string& out, std::uint32_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  out += bytes;
}

std::uint32_t Little(const std::string& s, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

std::string Melody(const std::vector<Note>& notes, int program) {
  std::string track;
  PutDelta(track, 0);
  track += std::string("\xFF\x51\x03\x07\xA1\x20", 6);  // 500,000 microseconds a quarter
  PutDelta(track, 0);
  track += {'\xC0', static_cast<char>(program)};
  // Ticks still to pass before the next event. Rests add up here, and an unreleased note leaves
  // its length here, so that the next note starts on time.
  int pending = 0;
  for (const Note& n : notes) {
    if (n.key == 0) {
      pending += n.ticks;
      continue;
    }
    PutDelta(track, pending);
    track += {'\x90', static_cast<char>(n.key), '\x64'};
    if (n.released) {
      PutDelta(track, n.ticks);
      track += {'\x80', static_cast<char>(n.key), '\x00'};
      pending = 0;
    } else {
      pending = n.ticks;
    }
  }
  PutDelta(track, pending);
  track += std::string("\xFF\x2F\x00", 3);

  std::string file = "MThd";
  Put32(file, 6);
  file += std::string("\x00\x00\x00\x01\x01\xE0", 6);  // format 0, one track, 480 ticks
  file += "MTrk";
  Put32(file, static_cast<std::uint32_t>(track.size()));
  return file + track;
}

double Wav::Rms(double from, double to) const {
  std::size_t frames = channels ? samples.size() / channels : 0;
  std::size_t begin = std::min(frames, static_cast<std::size_t>(std::max(0.0, from) * rate));
  std::size_t end = std::min(frames, static_cast<std::size_t>(std::max(0.0, to) * rate));
  // Both ends are clipped to the file, so a span past its end is empty and gives 0 instead of
  // dividing by zero.
  if (end <= begin) return 0;
  double sum = 0;
  for (std::size_t i = begin * channels; i < end * channels; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double((end - begin) * channels));
}

Wav ReadWav(const std::string& path) {
  std::string s = testsupport::ReadAll(path);
  Wav wav;
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << path << " is not a WAV file";
    return wav;
  }
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    // A size larger than the file is cut to the bytes left, so that reading samples stops at the
    // end of the string.
    std::size_t size = std::min<std::size_t>(Little(s, at + 4, 4), s.size() - at - 8);
    if (id == "fmt ") {
      wav.channels = static_cast<int>(Little(s, at + 10, 2));
      wav.rate = static_cast<int>(Little(s, at + 12, 4));
      bits = static_cast<int>(Little(s, at + 22, 2));
    } else if (id == "data" && bits == 16) {
      for (std::size_t i = 0; i + 1 < size; i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(Little(s, at + 8 + i, 2)) / 32768.0f);
    }
    // Chunks start at even offsets, so an odd size has a padding byte: size 5 moves on by 14.
    at += 8 + size + (size & 1);
  }
  if (bits != 16 || wav.rate == 0) ADD_FAILURE() << path << " is not 16-bit PCM";
  return wav;
}

}  // namespace mediatest
