/*
 * Converts the settings block to and from its fixed byte layout, and keeps its indices within
 * their menus. Encoding and decoding walk the same field table with a moving pointer, so both
 * follow one order. Decoding accepts whatever numbers the bytes hold; LoadSettings runs the repair
 * step afterwards, before FormCreate uses the indices to pick entries.
 */
#include "shell/SettingsFile.h"

#include <algorithm>

#include "engine/core/MenuTable.h"
#include "shell/ZoomList.h"

namespace {

// The 32-bit fields in file order, after the two halves of the folder stamp.
constexpr std::int32_t TYPE_SETTINGS::*kWords[] = {
    &TYPE_SETTINGS::ZoomIndex,   &TYPE_SETTINGS::WindowTop,   &TYPE_SETTINGS::WindowLeft,
    &TYPE_SETTINGS::WindowWidth, &TYPE_SETTINGS::WindowHeight, &TYPE_SETTINGS::SavedFlag,
    &TYPE_SETTINGS::MethodIndex, &TYPE_SETTINGS::ScaleIndex,  &TYPE_SETTINGS::RhythmIndex,
    &TYPE_SETTINGS::ToneIndex,
};

// A stored menu index: the entries of its menu and the one it falls back to.
struct MenuIndex {
  std::int32_t TYPE_SETTINGS::*field;
  std::int32_t count;
  std::int32_t fallback;
};

// Deducing N lets menus of different lengths all become the same MenuIndex type and share one
// table.
template <std::size_t N>
constexpr MenuIndex Stored(std::int32_t TYPE_SETTINGS::*field, const engine::OptionMenu<N>& menu) {
  return {field, menu.Count(), menu.defaultIndex};
}

// Both the defaults and the repair loop over this table, so a menu index listed here gets both.
constexpr MenuIndex kMenuIndices[] = {
    Stored(&TYPE_SETTINGS::MethodIndex, engine::MethodMenu),
    Stored(&TYPE_SETTINGS::ScaleIndex, engine::ScaleMenu),
    Stored(&TYPE_SETTINGS::RhythmIndex, engine::RhythmMenu),
    Stored(&TYPE_SETTINGS::ToneIndex, engine::ToneMenu),
};

// Writes the lowest byte first and leaves `at` behind the four bytes: 0x01020304 is stored as 04
// 03 02 01.
void PutU32(std::uint8_t*& at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t*& at) {
  std::uint32_t v = 0;
  // The cast comes before the shift because a byte would otherwise be promoted to signed int,
  // where shifting into the top bit is unsafe.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(*at++) << (8 * i);
  return v;
}

}  // namespace

SettingsBytes EncodeSettings(const TYPE_SETTINGS& block) {
  SettingsBytes bytes{};
  std::uint8_t* at = bytes.data();
  PutU32(at, block.FolderTimeLow);
  PutU32(at, block.FolderTimeHigh);
  // Negative values survive the round trip: the -1 of an unset window bound is stored as FF FF FF
  // FF and decoded as -1 again. The stamp and these ten words take 48 bytes.
  for (auto field : kWords) PutU32(at, static_cast<std::uint32_t>(block.*field));
  *at++ = block.CurrentFileLength;
  at = std::copy(block.CurrentFileChars.begin(), block.CurrentFileChars.end(), at);
  std::copy(block.Reserved.begin(), block.Reserved.end(), at);
  return bytes;
}

TYPE_SETTINGS DecodeSettings(const SettingsBytes& bytes) {
  TYPE_SETTINGS block{};
  const std::uint8_t* at = bytes.data();
  block.FolderTimeLow = GetU32(at);
  block.FolderTimeHigh = GetU32(at);
  for (auto field : kWords) block.*field = static_cast<std::int32_t>(GetU32(at));
  block.CurrentFileLength = *at++;
  std::copy_n(at, block.CurrentFileChars.size(), block.CurrentFileChars.begin());
  // copy_n does not move `at`, so it is advanced by hand to reach the reserved bytes.
  at += block.CurrentFileChars.size();
  std::copy_n(at, block.Reserved.size(), block.Reserved.begin());
  return block;
}

void DefaultMenuIndices(TYPE_SETTINGS& block) {
  for (const MenuIndex& m : kMenuIndices) block.*m.field = m.fallback;
}

// A menu index equal to the count is already out of range, whereas kLastZoomIndex is itself valid.
// Window bounds are not touched here; FormShow tests them with SavedBoundsUsable.
void RepairSettingIndices(TYPE_SETTINGS& block, std::int32_t defaultZoomIndex) {
  for (const MenuIndex& m : kMenuIndices)
    if (block.*m.field < 0 || block.*m.field >= m.count) block.*m.field = m.fallback;
  if (block.ZoomIndex < 0 || block.ZoomIndex > shell::kLastZoomIndex) block.ZoomIndex = defaultZoomIndex;
}
