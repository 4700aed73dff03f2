#include "platform/media/MidiTiming.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/media/MediaFixtures.h"

namespace {

using media::detail::MidiTiming;

// A format-1 file of two tracks with 96 ticks to the quarter: the first sets 120 beats a minute
// at tick 0 and 60 at tick 192 (in running status across a note); the second lasts longest.
std::string TwoTempoFile() {
  std::string header("MThd\0\0\0\6\0\1\0\2\0\x60", 14);
  std::string tempo(
      "\x00\xFF\x51\x03\x07\xA1\x20"  // 500,000 us a quarter
      "\x00\x90\x3C\x40"              // note on
      "\x81\x40\x3C\x00"              // 192 ticks later, in running status: note off
      "\x00\xFF\x51\x03\x0F\x42\x40"  // 1,000,000 us a quarter
      "\x00\xFF\x2F\x00",
      26);
  std::string notes(
      "\x00\x91\x40\x40"
      "\x83\x60\x91\x40\x00"  // 480 ticks
      "\x00\xFF\x2F\x00",
      13);
  auto chunk = [](const std::string& body) {
    const auto n = body.size();
    return std::string("MTrk") + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + body;
  };
  return header + chunk(tempo) + chunk(notes);
}

TEST(MidiTiming, TempoChangesOfAnyTrackShapeTheClock) {
  const MidiTiming timing(TwoTempoFile());
  EXPECT_EQ(timing.TotalTicks(), 480);
  // 192 ticks at 0.5 s a quarter, then 288 ticks at 1 s a quarter.
  EXPECT_DOUBLE_EQ(timing.TickToSeconds(96), 0.5);
  EXPECT_DOUBLE_EQ(timing.TickToSeconds(192), 1.0);
  EXPECT_DOUBLE_EQ(timing.Length(), 4.0);
  const struct {
    double seconds;
    std::int64_t tick;
  } cases[] = {{-1.0, 0}, {0.0, 0}, {0.5, 96}, {1.0, 192}, {2.0, 288}, {1.001, 193}, {9.0, 480}};
  for (const auto& c : cases) EXPECT_EQ(timing.SecondsToTick(c.seconds), c.tick) << c.seconds;
}

TEST(MidiTiming, TracksCutShortCountUpToTheirLastWholeEvent) {
  std::string file = mediatest::Melody({{60, 480}, {62, 480}});
  const MidiTiming whole(file);
  EXPECT_DOUBLE_EQ(whole.Length(), 1.0);
  // Without a tempo event the clock runs at 120 beats a minute.
  std::string bare("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x06\x60\x90\x3C\x40\x60\x3C", 28);
  const MidiTiming cut(bare);
  EXPECT_EQ(cut.TotalTicks(), 96);
  EXPECT_DOUBLE_EQ(cut.Length(), 0.5);
}

}  // namespace
