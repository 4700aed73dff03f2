#include "perform/Score.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/MidiBytes.h"

namespace {

TEST(PerformTexts, TimesAndBytes) {
  const struct {
    double seconds;
    const char* text;
  } times[] = {{0, "0:00"}, {-2, "0:00"}, {59.99, "0:59"}, {60, "1:00"}, {754.2, "12:34"}, {6000, "100:00"}};
  for (const auto& t : times) EXPECT_EQ(perform::TimeText(t.seconds), t.text) << t.seconds;
  EXPECT_EQ(perform::ByteText(0x4A3, 0x5A), "0x0004A3  5A");
  EXPECT_EQ(perform::ByteText(0, 0), "0x000000  00");
  EXPECT_EQ(perform::ByteText(0x12345678, 0xFF), "0x12345678  FF");
}

// Four notes at 100 beats a minute (0.0125 s a tick): a quarter, a rest of an eighth, a half
// that splits to the low part, an eighth.
TEST(PerformScore, NotesFollowTheWritersTicksKeysAndParts) {
  auto notes = std::make_unique<engine::NoteList>();
  notes->NoteCodes.fill(-1);
  const std::int16_t codes[] = {40, 0, 30, 45};
  const std::int16_t lengths[] = {4, 8, 2, 8};
  for (int i = 0; i < 4; ++i) {
    notes->NoteCodes[i] = codes[i];
    notes->NoteLengths[i] = lengths[i];
    notes->NoteOffsets[i] = 2 * i;
    notes->NoteBytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  notes->NoteCount = 4;
  notes->CodeMin = 30;
  notes->CodeMax = 45;
  // Chromatic, key 2, harp high, koto low.
  const engine::Melody melody{.Scale = 7, .Rhythm = 1, .Tone = 4, .Key = 2, .TempoShift = 0,
                              .ExtendedImpro = false, .BaseTempo = 100, .ProgramNumber = 46};
  const perform::Score score(*notes, melody);
  ASSERT_EQ(score.Notes().size(), 4u);
  const double tick = 0.6 / 48;
  const double starts[] = {0, 48 * tick, 72 * tick, 168 * tick};
  const int keys[] = {74, 0, 64, 79};  // chromatic: code + 34 with key 2
  // The split lies at code 37: below it (the rest too) is the low part.
  const int programs[] = {46, 107, 107, 46};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(score.Notes()[i].Start, starts[i], 1e-9) << i;
    EXPECT_EQ(score.Notes()[i].Key, keys[i]) << i;
    EXPECT_EQ(score.Notes()[i].Program, programs[i]) << i;
    EXPECT_EQ(score.Notes()[i].Offset, 2 * i);
    EXPECT_EQ(score.Notes()[i].Byte, 0xA0 + i);
  }
  EXPECT_NEAR(score.Length(), 192 * tick, 1e-9);
  EXPECT_EQ(score.NoteAt(-0.1), -1);
  EXPECT_EQ(score.NoteAt(0), 0);
  EXPECT_EQ(score.NoteAt(48 * tick + 1e-6), 1);
  EXPECT_EQ(score.NoteAt(167 * tick), 2);
  EXPECT_EQ(score.NoteAt(191 * tick), 3);
  EXPECT_EQ(score.NoteAt(192 * tick), -1);
  EXPECT_NEAR(score.BeatSeconds(), 0.6, 1e-9);
}

// The beat is the quarter note the tempo counts; a bar holds the beats of the rhythm's metre.
TEST(PerformScore, BeatsAndBarsFollowTheTempoAndTheRhythm) {
  auto notes = std::make_unique<engine::NoteList>();
  notes->NoteCodes.fill(-1);
  notes->NoteCodes[0] = 0;  // one rest
  notes->NoteLengths[0] = 4;
  notes->NoteOffsets[0] = 0;
  notes->NoteBytes[0] = 1;
  notes->NoteCount = 1;
  notes->CodeMin = 999;
  notes->CodeMax = 0;
  const struct {
    std::int32_t rhythm, tempo, beats;
  } cases[] = {{1, 120, 4}, {2, 80, 4}, {3, 100, 4}, {4, 70, 3}, {5, 120, 2}};
  for (const auto& c : cases) {
    const engine::Melody melody{.Scale = 1, .Rhythm = c.rhythm, .Tone = 2, .Key = 0, .TempoShift = 0,
                                .ExtendedImpro = false, .BaseTempo = c.tempo, .ProgramNumber = 46};
    const perform::Score score(*notes, melody);
    EXPECT_EQ(score.BeatsPerBar(), c.beats) << c.rhythm;
    EXPECT_NEAR(score.BeatSeconds(), engine::MicrosPerQuarter(c.tempo) / 1e6, 1e-9) << c.rhythm;
  }
}

}  // namespace
