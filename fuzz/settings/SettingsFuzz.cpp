// The settings file's reader over any 306 bytes: the block is an exact image of the file, and
// after the repair every stored index picks an entry that exists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/MidiFile.h"
#include "shell/GV.h"
#include "shell/SettingsFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

constexpr std::int32_t kDefaultZoom = 25, kLastZoom = 75;

bool InRange(std::int32_t v, std::int32_t last) { return 0 <= v && v <= last; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A file of any other size is never parsed: the defaults apply.
  if (size != kSettingsFileSize) return 0;
  SettingsBytes bytes;
  std::memcpy(bytes.data(), data, size);

  TYPE_SETTINGS block = DecodeSettings(bytes);
  if (EncodeSettings(block) != bytes) Fail("the block is not an exact image of the file");

  const TYPE_SETTINGS read = block;
  RepairSettingIndices(block, kDefaultZoom);
  const struct {
    std::int32_t before, after, last;
  } indices[] = {
      {read.MethodIndex, block.MethodIndex, kMethodCount - 1},
      {read.ScaleIndex, block.ScaleIndex, kScaleCount - 1},
      {read.RhythmIndex, block.RhythmIndex, kRhythmCount - 1},
      {read.ToneIndex, block.ToneIndex, kToneCount - 1},
      {read.ZoomIndex, block.ZoomIndex, kLastZoom},
  };
  for (const auto& i : indices) {
    if (!InRange(i.after, i.last)) Fail("an index past its menu after the repair");
    if (InRange(i.before, i.last) && i.before != i.after) Fail("the repair changed a valid index");
  }
  // Everything but the indices is kept as read.
  TYPE_SETTINGS expected = read;
  expected.MethodIndex = block.MethodIndex;
  expected.ScaleIndex = block.ScaleIndex;
  expected.RhythmIndex = block.RhythmIndex;
  expected.ToneIndex = block.ToneIndex;
  expected.ZoomIndex = block.ZoomIndex;
  if (EncodeSettings(expected) != EncodeSettings(block)) Fail("the repair changed another field");

  // The stored path, whatever its length byte and contents, gives a text of at most 255 bytes,
  // a track name of exactly 127 and a system path; storing that path again stores its text
  // where it fits exactly, and nothing otherwise.
  static TYPE_GV gv;
  gv.SettingsBlock = block;
  gv.RestoreCurrentFile();
  const text::String path = gv.CurrentFile();
  if (path.size() != block.CurrentFileLength) Fail("the path's length differs from its length byte");
  if (engine::TrackName(path).size() != engine::TrackNameLength) Fail("a track name of the wrong length");
  gv.SetCurrentFile(gv.CurrentFilePath);
  const std::size_t stored = gv.SettingsBlock.CurrentFileLength;
  const char* field = reinterpret_cast<const char*>(gv.SettingsBlock.CurrentFileChars.data());
  if (stored != 0 && gv.CurrentFile() != std::string(field, stored))
    Fail("the field holds something other than the path's text");
  return 0;
}
