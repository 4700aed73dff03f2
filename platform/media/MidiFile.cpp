/*
 * Loads a melody whole and passes it on only if its chunks add up. Later passes such as MidiTiming
 * read the header at fixed offsets without bounds checks of their own, so they depend on this test
 * having succeeded.
 */
#include "platform/media/MidiFile.h"

#include <cstdint>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

constexpr std::size_t kChunkHeader = 8;  // four-letter type and 32-bit big-endian length

// Checks no bounds, so callers make sure that `count` bytes exist at `at`. The cast keeps bytes
// from 0x80 up from being sign-extended: 01 E0 gives 480.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool IsStandardMidiFile(std::string_view bytes) {
  if (bytes.size() < kChunkHeader + 6 || bytes.substr(0, 4) != "MThd") return false;
  std::uint32_t headerLength = BigEndian(bytes, 4, 4);
  if (headerLength < 6 || headerLength > bytes.size() - kChunkHeader) return false;
  std::uint32_t format = BigEndian(bytes, 8, 2);
  std::uint32_t tracks = BigEndian(bytes, 10, 2);
  std::uint32_t division = BigEndian(bytes, 12, 2);
  if (format > 2 || tracks == 0 || division == 0) return false;

  bool hasTrack = false;
  std::size_t at = kChunkHeader + headerLength;
  while (at < bytes.size()) {
    if (bytes.size() - at < kChunkHeader) return false;
    std::uint32_t length = BigEndian(bytes, at + 4, 4);
    // Compared with what is left, which cannot wrap here; `at` therefore never passes the end, and
    // the loop stops exactly on it.
    if (length > bytes.size() - at - kChunkHeader) return false;
    hasTrack = hasTrack || bytes.substr(at, 4) == "MTrk";
    at += kChunkHeader + length;
  }
  return hasTrack;
}

std::string ReadMidiFile(const text::String& path) {
  std::string bytes;
  try {
    files::FileStream file(path, files::FileStream::Mode::Read);
    bytes.resize(static_cast<std::size_t>(file.Size()));
    file.Read(bytes.data(), bytes.size());
  } catch (const platform::Error& e) {
    Fail(kFileUnreadable, e.Message());
  }
  if (!IsStandardMidiFile(bytes)) Fail(kNotMidiFile, PathText(path));
  return bytes;
}

}  // namespace media::detail
