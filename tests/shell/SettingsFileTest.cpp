// The bytes of the settings file, field by field.
#include <gtest/gtest.h>

#include "shell/SettingsFile.h"

namespace {

// The stamp halves and WindowLeft have four different bytes each, so a wrong byte order shows. The
// indices are all within their ranges, so a repair has no reason to touch them.
TYPE_SETTINGS Sample() {
  TYPE_SETTINGS s{};
  s.FolderTimeLow = 0x01020304;
  s.FolderTimeHigh = 0xA1B2C3D4;
  s.ZoomIndex = 25;
  s.WindowTop = -1;
  s.WindowLeft = 0x11223344;
  s.WindowWidth = 688;
  s.WindowHeight = 369;
  s.SavedFlag = 1;
  s.MethodIndex = 1;
  s.ScaleIndex = 8;
  s.RhythmIndex = 5;
  s.ToneIndex = 4;
  s.CurrentFileLength = 255;
  // Runs from 0x80 to 0xFF, each value twice: the last, i = 254, gives 0x80 + 127 = 0xFF, which
  // still fits a byte.
  for (int i = 0; i < 255; ++i) s.CurrentFileChars[i] = static_cast<std::uint8_t>(0x80 + i / 2);
  s.Reserved = {0xAB, 0xCD};
  return s;
}

std::uint32_t U32At(const SettingsBytes& b, int offset) {
  // The top byte is widened to unsigned first: as an int, a value such as 0xA1 shifted by 24 would
  // run into the sign bit.
  return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

TEST(SettingsFile, FieldsLieAtTheirOffsetsLittleEndian) {
  const SettingsBytes b = EncodeSettings(Sample());
  struct Field {
    int offset;
    std::uint32_t value;
  };
  // Twelve fields of four bytes fill offsets 0 to 47. WindowTop is -1 and so reads as 0xFFFFFFFF.
  for (const Field f : {Field{0, 0x01020304}, Field{4, 0xA1B2C3D4}, Field{8, 25}, Field{12, 0xFFFFFFFF},
                        Field{16, 0x11223344}, Field{20, 688}, Field{24, 369}, Field{28, 1}, Field{32, 1},
                        Field{36, 8}, Field{40, 5}, Field{44, 4}}) {
    EXPECT_EQ(U32At(b, f.offset), f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(b[16], 0x44);
  EXPECT_EQ(b[48], 255);
  EXPECT_EQ(b[49], 0x80);
  // The path's bytes start at 49, right after the length byte, so the last of 255 lies at 49 + 254
  // = 303 and the reserved pair follows.
  EXPECT_EQ(b[303], 0x80 + 254 / 2);
  EXPECT_EQ(b[304], 0xAB);
  EXPECT_EQ(b[305], 0xCD);
}

TEST(SettingsFile, EveryFieldSurvivesTheRoundTrip) {
  const TYPE_SETTINGS in = Sample();
  const SettingsBytes bytes = EncodeSettings(in);
  EXPECT_EQ(EncodeSettings(DecodeSettings(bytes)), bytes);
  const TYPE_SETTINGS out = DecodeSettings(bytes);
  EXPECT_EQ(out.WindowTop, -1);
  EXPECT_EQ(out.CurrentFileChars, in.CurrentFileChars);
  EXPECT_EQ(out.Reserved, in.Reserved);
}

TEST(SettingsFile, AnIndexOutsideItsRangeTakesItsDefault) {
  struct Case {
    std::int32_t TYPE_SETTINGS::*field;
    std::int32_t stored, used;
  };
  const Case cases[] = {
      {&TYPE_SETTINGS::MethodIndex, 0, 0},  {&TYPE_SETTINGS::MethodIndex, 2, 1},
      {&TYPE_SETTINGS::MethodIndex, -1, 1}, {&TYPE_SETTINGS::ScaleIndex, 8, 8},
      {&TYPE_SETTINGS::ScaleIndex, 9, 0},   {&TYPE_SETTINGS::RhythmIndex, 5, 5},
      {&TYPE_SETTINGS::RhythmIndex, 6, 0},  {&TYPE_SETTINGS::ToneIndex, 4, 4},
      {&TYPE_SETTINGS::ToneIndex, -7, 0},   {&TYPE_SETTINGS::ZoomIndex, 0, 0},
      {&TYPE_SETTINGS::ZoomIndex, 75, 75},  {&TYPE_SETTINGS::ZoomIndex, 76, 25},
      {&TYPE_SETTINGS::ZoomIndex, -1, 25},
  };
  for (const Case& c : cases) {
    TYPE_SETTINGS s = Sample();
    s.*c.field = c.stored;
    // The second argument is the zoom's default: the stored 76 and -1 both become 25.
    RepairSettingIndices(s, 25);
    EXPECT_EQ(s.*c.field, c.used) << "stored " << c.stored;
    // With the tested field put back, the whole block must encode as before, which exposes a
    // change to any other field.
    s.*c.field = Sample().*c.field;
    EXPECT_EQ(EncodeSettings(s), EncodeSettings(Sample())) << "only the field itself changes";
  }
}

}  // namespace
