/*
 * Checks how a tune's settings come about: a sample of the file gives scale, rhythm, tone, key,
 * tempo shift and the extended flag, and the menu entries then override what was derived. The
 * files are zero-filled except for a few deciding bytes, so an expected value can be traced to a
 * single byte. The rhythm tests also read the tables that ChooseRhythm fills beside the choice it
 * returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>

#include "engine/core/Analysis.h"
#include "engine/core/Rhythm.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Analysis;
using engine::MenuChoices;
using engine::ReadMethod;
using testsupport::TempDir;

// With the head method sample byte n is file byte n, which keeps the cases readable; a default
// MenuChoices takes the spread sample instead.
MenuChoices HeadMenus() {
  MenuChoices m;
  m.Method = ReadMethod::Head;
  return m;
}

// A sample of `size` zero bytes with the deciding bytes 1,000 to 1,004 set where given.
std::string SampleWith(std::size_t size, std::map<std::size_t, std::uint8_t> bytes) {
  std::string s(size, '\0');
  // Places at or past the size are dropped, so a case can name a byte its file is too short to
  // hold: with 1,001 bytes the value for 1,001 is ignored and the tempo shift stays 0.
  for (auto [at, b] : bytes)
    if (at < size) s[at] = static_cast<char>(b);
  return s;
}

// The expected values fit remainders: key is byte 1,000 mod 12 (23 gives 11), shift is 15 minus
// byte 1,001 mod 30 (29 gives -14), scale is byte 1,002 mod 4 plus 1 (7 gives 4), rhythm is byte
// 1,003 mod 5 plus 1 (7 gives 3), tone is byte 1,004 mod 4 plus 1 (255 gives 4).
TEST(AnalyseSample, DerivesValuesFromTheBytesThatTheSampleHolds) {
  struct Case {
    const char* what;
    std::size_t size;
    std::map<std::size_t, std::uint8_t> bytes;
    Analysis expected;  // Scale, Rhythm, Tone, Key, TempoShift, ExtendedImpro
  } cases[] = {
      {"empty file", 0, {}, {2, 1, 2, 0, 0, false}},
      {"1,000 bytes: all defaults", 1000, {{999, 77}}, {2, 1, 2, 0, 0, false}},
      {"1,001 bytes: key only", 1001, {{1000, 23}, {1001, 5}}, {2, 1, 2, 11, 0, false}},
      {"1,003 bytes: rhythm stays", 1003, {{1000, 5}, {1001, 3}, {1002, 2}}, {3, 1, 2, 5, 12, false}},
      {"shift +15", 1002, {{1001, 0}}, {2, 1, 2, 0, 15, false}},
      {"shift -14", 1002, {{1001, 29}}, {2, 1, 2, 0, -14, false}},
      {"shift +15 again", 1002, {{1001, 30}}, {2, 1, 2, 0, 15, false}},
      {"scale byte 7", 1003, {{1001, 15}, {1002, 7}}, {4, 1, 2, 0, 0, false}},
      {"scale byte 12", 1003, {{1001, 15}, {1002, 12}}, {1, 1, 2, 0, 0, false}},
      {"rhythm byte 0", 1004, {{1001, 15}, {1003, 0}}, {1, 1, 2, 0, 0, true}},
      {"rhythm byte 3", 1004, {{1001, 15}, {1003, 3}}, {1, 4, 2, 0, 0, true}},
      {"rhythm byte 5", 1004, {{1001, 15}, {1003, 5}}, {1, 1, 2, 0, 0, false}},
      {"tone byte 255", 1005, {{1001, 15}, {1003, 5}, {1004, 255}}, {1, 1, 4, 0, 0, false}},
      {"tone byte 4", 5000, {{1001, 15}, {1002, 3}, {1003, 7}, {1004, 4}}, {4, 3, 1, 0, 0, false}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Write("a.bin", SampleWith(c.size, c.bytes));
    Analysis a = engine::AnalyseSample(path, HeadMenus());
    EXPECT_EQ(a.Scale, c.expected.Scale);
    EXPECT_EQ(a.Rhythm, c.expected.Rhythm);
    EXPECT_EQ(a.Tone, c.expected.Tone);
    EXPECT_EQ(a.Key, c.expected.Key);
    EXPECT_EQ(a.TempoShift, c.expected.TempoShift);
    EXPECT_EQ(a.ExtendedImpro, c.expected.ExtendedImpro);
  }
}

TEST(AnalyseSample, SpreadMethodReadsTheSpreadSample) {
  // 10,000 bytes: step 4, so sample byte 1,000 is file byte 4,000.
  TempDir dir;
  // File byte 1,000 is set too, so that the methods disagree: spread finds key 7 at 4,000 and
  // shift 15 - 1 = 14 at 4,004, head finds key 1.
  std::string path = dir.Write("s.bin", SampleWith(10'000, {{1000, 1}, {4000, 7}, {4004, 1}}));
  MenuChoices spread;
  Analysis a = engine::AnalyseSample(path, spread);
  EXPECT_EQ(a.Key, 7);
  EXPECT_EQ(a.TempoShift, 14);
  EXPECT_EQ(engine::AnalyseSample(path, HeadMenus()).Key, 1);
}

TEST(Choices, MenuEntriesOverrideTheFile) {
  MenuChoices m;
  EXPECT_EQ(engine::ChooseScale(4, m), 4);
  m.ScaleIndex = -1;  // nothing checked
  EXPECT_EQ(engine::ChooseScale(4, m), 4);
  m.ScaleIndex = 3;
  EXPECT_EQ(engine::ChooseScale(1, m), 3);
  m.ScaleIndex = 8;  // a hidden scale stored in the settings
  EXPECT_EQ(engine::ChooseScale(1, m), 8);

  // Tone index 0 or -1 keeps the derived tone and 1 to 4 replace it; the program follows the final
  // tone, 46 for odd and 107 for even.
  struct Case {
    std::int32_t toneIndex, derived, tone, program;
  } tones[] = {{0, 1, 1, 46}, {0, 2, 2, 107}, {0, 4, 4, 107}, {-1, 3, 3, 46},
               {1, 4, 1, 46}, {2, 1, 2, 107}, {3, 2, 3, 46},  {4, 1, 4, 107}};
  for (const auto& c : tones) {
    m.ToneIndex = c.toneIndex;
    engine::ToneChoice t = engine::ChooseTone(c.derived, m);
    EXPECT_EQ(t.Tone, c.tone) << c.toneIndex << "/" << c.derived;
    EXPECT_EQ(t.ProgramNumber, c.program) << c.toneIndex << "/" << c.derived;
  }
}

// Sums 1/length over the pattern's steps, so a length of 4 adds a quarter of a whole note; a
// PatternLast of -1 means no pattern and gives 0.
double PatternRounds(const engine::RhythmTables& t) {
  double wholeNotes = 0;
  for (std::int32_t k = 0; k <= t.PatternLast; ++k) wholeNotes += 1.0 / t.PatternLengths[k];
  return wholeNotes;
}

TEST(ChooseRhythm, PatternsAndBaseTempos) {
  struct Case {
    std::int32_t rhythm;
    bool extended;
    std::int32_t baseTempo, steps;
    double wholeNotes;
  } cases[] = {{1, false, 100, 0, 0},      {1, true, 120, 0, 0},   {2, false, 100, 4, 1.0 / 3},
               {3, false, 100, 5, 0.5},    {4, true, 70, 24, 1.5}, {5, false, 80, 64, 6}};
  MenuChoices m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rhythm);
    auto t = std::make_unique<engine::RhythmTables>();
    engine::RhythmChoice r = engine::ChooseRhythm(c.rhythm, c.extended, m, *t);
    EXPECT_EQ(r.Rhythm, c.rhythm);
    EXPECT_EQ(r.BaseTempo, c.baseTempo);
    EXPECT_EQ(t->PatternLast, c.steps - 1);
    EXPECT_NEAR(PatternRounds(*t), c.wholeNotes, 1e-12);
    // The sum runs over the whole table, so a rest left behind the last step would show as well.
    const std::int32_t rests = std::accumulate(t->PatternRests.begin(), t->PatternRests.end(), 0);
    EXPECT_EQ(rests, c.rhythm == 5 ? 6 : 0);
  }
}

TEST(ChooseRhythm, KokirikoRestsAndMenuChoice) {
  MenuChoices m;
  m.RhythmIndex = 5;
  auto t = std::make_unique<engine::RhythmTables>();
  engine::RhythmChoice r = engine::ChooseRhythm(1, true, m, *t);  // the file said impro
  EXPECT_EQ(r.Rhythm, 5);
  EXPECT_EQ(r.BaseTempo, 80);
  for (int step = 1; step <= 64; ++step) {
    const bool rest = step == 6 || step == 21 || step == 39 || step == 40 || step == 52 || step == 64;
    EXPECT_EQ(t->PatternRests[step - 1], rest ? 1 : 0) << "step " << step;
  }
  // Index 37 is step 38, as the table counts from 0; index 64 lies just past the 64 steps and
  // holds the end mark.
  EXPECT_EQ(t->PatternLengths[37], 4);
  EXPECT_EQ(t->PatternLengths[64], -1);
}

TEST(ChooseRhythm, ImproTables) {
  auto t = std::make_unique<engine::RhythmTables>();
  engine::ChooseRhythm(1, false, MenuChoices{}, *t);
  EXPECT_EQ(t->PatternLast, -1);
  // Doubles from 3 up to 3 * 2^10 = 3072.
  const std::int32_t impro[] = {3, 6, 12, 24, 48, 96, 192, 384, 768, 1536, 3072};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(t->ImproLengths[k], impro[k]);
  // From index 3 on, 9 and 12 double alternately: index 21 is nine doublings after index 3, and 9
  // * 512 = 4608.
  const std::int32_t mixed[] = {3, 4, 6, 9, 12, 18, 24};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(t->ImproMixedLengths[k], mixed[k]);
  EXPECT_EQ(t->ImproMixedLengths[21], 4608);
}

}  // namespace
