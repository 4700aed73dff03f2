// The score writer: bars filled exactly with whole tuplets and tied pieces, one spelling per
// pitch class, and the parts, texts and limits of the document. MuseScore and LilyPond read the
// files themselves in tests/score.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MidiFile.h"
#include "engine/core/MusicXml.h"
#include "engine/core/MusicXmlNotation.h"
#include "engine/core/MusicXmlSpelling.h"

namespace {

using engine::score::Beam;
using engine::score::Sound;
using engine::score::WrittenNote;

// The note lengths of each rhythm, one round of the pattern (rhythm 1: both impro sets).
const std::vector<std::vector<int>> RhythmLengths = {
    {24, 12, 6, 4, 9, 18},
    {8, 24, 8, 24},
    {8, 16, 16, 8, 8},
    {8, 24, 24, 24, 8, 24, 24, 24, 8, 8, 8, 24, 24, 24, 8, 24, 24, 24, 24, 24, 24, 24, 24, 24},
    {8, 16, 16, 8, 8, 8, 8, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16, 16, 16, 8, 8, 8, 16, 16,
     8, 16, 16, 8, 8, 8, 16, 16, 8, 8, 8, 16, 16, 4, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16,
     16, 16, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16, 16, 16, 8, 8},
};

// Sounds of the given lengths, keys 60, 61, ... and every seventh one a rest.
std::vector<Sound> Melody(const std::vector<int>& lengths) {
  // A whole note is 144 units, so length 8 gives 18 and length 9 gives 16. Starts are the running
  // sum, which leaves no gap between sounds. Rests are seven places apart and never touch.
  std::vector<Sound> sounds;
  int t = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const int units = engine::score::WholeUnits / lengths[i];
    sounds.push_back({t, units, i % 7 == 3 ? 0 : 60 + static_cast<int>(i % 30)});
    t += units;
  }
  return sounds;
}

// The pattern played `notes` times over, as a pass restarts it (rhythm 1: lengths drawn at random).
std::vector<int> Lengths(int rhythm, int notes, unsigned seed) {
  const std::vector<int>& round = RhythmLengths[static_cast<std::size_t>(rhythm - 1)];
  std::mt19937 random(seed);
  std::vector<int> out;
  // For rhythm 1 an odd seed draws from all six lengths, an even one from the first three, 24, 12
  // and 6. The test passes the note count as seed, so 1, 7 and 251 use six lengths and 1250 uses
  // three, with the same melody in each run.
  for (int i = 0; i < notes; ++i)
    out.push_back(rhythm == 1 ? round[random() % (seed % 2 ? 6 : 3)] : round[static_cast<std::size_t>(i) % round.size()]);
  return out;
}

TEST(ScoreBarsTest, EveryBarIsFilledWithWholeTupletsAndTiesThatGiveBackEachSound) {
  for (int rhythm = 1; rhythm <= 5; ++rhythm) {
    for (const int notes : {1, 7, 251, 1250}) {
      const std::vector<Sound> sounds = Melody(Lengths(rhythm, notes, static_cast<unsigned>(notes)));
      const engine::score::Meter meter = engine::score::MeterOf(rhythm);
      const int total = sounds.back().Start + sounds.back().Length;
      // Rounded up, so that the last bar can be filled with rests. Seven notes of rhythm 3 last 99
      // units in bars of 144: (99 + 143) / 144 is 1 bar, with 45 units of rest to follow.
      const int bars = (total + meter.BarUnits() - 1) / meter.BarUnits();
      const auto written = engine::score::WriteBars(sounds, bars, meter);
      ASSERT_EQ(static_cast<int>(written.size()), bars);

      // Reading the bars back: each sound, its pieces joined by ties, with its length.
      std::vector<Sound> back;
      int t = 0;
      for (const auto& bar : written) {
        // A tupletSum of -1 means that no tuplet is open. It is set anew in each bar, since a
        // tuplet may not run across the bar line.
        int inBar = 0, tupletSum = -1;
        for (const WrittenNote& n : bar) {
          SCOPED_TRACE("rhythm " + std::to_string(rhythm) + ", " + std::to_string(notes) + " notes, at " +
                       std::to_string(t));
          const int written = n.Display + (n.Dotted ? n.Display / 2 : 0);
          if (!n.MeasureRest) {
            // The written value is the duration, scaled by the tuplet.
            const int actual = n.TupletActual ? n.TupletActual : 1, normal = n.TupletNormal ? n.TupletNormal : 1;
            // A note outside a tuplet has 0 in both fields, read above as 1. Multiplying both
            // sides avoids a division that could round: a sixteenth in a triplet is written as 9
            // units and lasts 6, and 9 * 2 = 6 * 3.
            EXPECT_EQ(static_cast<long>(written) * normal, static_cast<long>(n.Duration) * engine::score::DisplayPerUnit * actual);
          }
          if (n.TupletStart) tupletSum = 0;
          // The note that starts the tuplet counts too, as the sum was just set to 0. Three
          // triplet sixteenths of 6 units make 18, the length of two plain ones of 9.
          if (tupletSum >= 0) tupletSum += n.Duration;
          if (n.TupletStop) {
            // A whole tuplet: its notes fill `normal` notes of the normal value.
            EXPECT_EQ(tupletSum * engine::score::DisplayPerUnit, n.TupletNormal * n.NormalDisplay);
            tupletSum = -1;
          }
          // A tied piece lengthens the sound before it and must have the same key. Rests are
          // joined without a tie, whereas a note of equal key without one begins a new sound.
          if (n.TieStop) {
            ASSERT_FALSE(back.empty());
            EXPECT_EQ(back.back().Key, n.Key);
            back.back().Length += n.Duration;
          } else if (n.Key == 0 && !back.empty() && back.back().Key == 0) {
            back.back().Length += n.Duration;
          } else {
            back.push_back({t, n.Duration, n.Key});
          }
          t += n.Duration;
          inBar += n.Duration;
        }
        EXPECT_EQ(inBar, meter.BarUnits());
        EXPECT_EQ(tupletSum, -1) << "a tuplet left open";
      }
      // The rests written after the last sound fill the last bar.
      std::vector<Sound> expected;
      for (const Sound& s : sounds) {
        // Rests in a row are joined here too, because the read-back cannot tell where one ends and
        // the next begins.
        if (s.Key == 0 && !expected.empty() && expected.back().Key == 0) expected.back().Length += s.Length;
        else expected.push_back(s);
      }
      // With 1250 notes the last one, index 1249, is itself a rest (1249 % 7 is 3), so any filling
      // lengthens it. After a sounding note the filling is a rest of its own.
      if (t > total) {
        if (expected.back().Key == 0) expected.back().Length += t - total;
        else expected.push_back({total, t - total, 0});
      }
      ASSERT_EQ(back.size(), expected.size()) << "rhythm " << rhythm << ", " << notes << " notes";
      for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Start, expected[i].Start) << i;
        EXPECT_EQ(back[i].Length, expected[i].Length) << i;
        EXPECT_EQ(back[i].Key, expected[i].Key) << i;
      }
    }
  }
}

TEST(ScoreBarsTest, TheBoleroBeatIsAnEighthAndATripletOfSixteenthsUnderOneBeam) {
  // Eighth, three sixteenth-note triplets: the first beat of the Boléro.
  const std::vector<Sound> sounds = {{0, 18, 60}, {18, 6, 62}, {24, 6, 64}, {30, 6, 65}};
  const auto written = engine::score::WriteBars(sounds, 1, engine::score::MeterOf(4));
  // The sounds last 36 units, one quarter note, and rests may follow in the bar, so the size is
  // only bounded from below. A shorter bar must stop the test, as n[0] to n[3] are read next.
  ASSERT_GE(written[0].size(), 4u);
  const WrittenNote* n = written[0].data();
  EXPECT_EQ(n[0].Display, engine::score::WholeDisplay / 8);
  EXPECT_EQ(n[0].TupletActual, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(n[i].Display, engine::score::WholeDisplay / 16);
    EXPECT_EQ(n[i].TupletActual, 3);
    EXPECT_EQ(n[i].TupletNormal, 2);
    EXPECT_EQ(n[i].Duration, 6);
  }
  EXPECT_TRUE(n[1].TupletStart);
  EXPECT_TRUE(n[3].TupletStop);
  // Beams[0] is the beam that the eighth shares, so it spans the whole beat. Beams[1] is the
  // second beam of the sixteenths and begins at n[1].
  EXPECT_EQ(n[0].Beams[0], Beam::Begin);
  EXPECT_EQ(n[1].Beams[0], Beam::Continue);
  EXPECT_EQ(n[3].Beams[0], Beam::End);
  EXPECT_EQ(n[1].Beams[1], Beam::Begin);
  EXPECT_EQ(n[3].Beams[1], Beam::End);
}

TEST(ScoreBarsTest, ASoundAcrossTheBarLineIsTiedAndAnEmptyBarIsOneRest) {
  // A dotted half, then a half over the bar line, then silence for a whole bar.
  const std::vector<Sound> sounds = {{0, 108, 60}, {108, 72, 62}, {180, 252, 0}};
  // The bar line is at 144, so the sound from 108 to 180 splits into 36 units before it and 36
  // after. The silence from 180 to 432 ends the second bar and covers the third, from 288 on.
  const auto written = engine::score::WriteBars(sounds, 3, engine::score::MeterOf(3));
  ASSERT_FALSE(written[0].empty());
  EXPECT_EQ(written[0].back().Key, 62);
  EXPECT_TRUE(written[0].back().TieStart);
  EXPECT_EQ(written[1][0].Key, 62);
  EXPECT_TRUE(written[1][0].TieStop);
  ASSERT_EQ(written[2].size(), 1u);
  EXPECT_TRUE(written[2][0].MeasureRest);
  EXPECT_EQ(written[2][0].Duration, 144);
}

TEST(ScoreSpellingTest, OnePitchClassOneSpellingAndOnlyTheMajorScaleHasAKeySignature) {
  struct Case {
    int scale, key;
    const char* spelled;  // the scale's steps from the key note up
  };
  const Case cases[] = {
      {1, 0, "C E F G Bb"},          {2, 2, "D E F A Bb"},        {3, 7, "G A B D E"},
      {4, 0, "C Db E F G Ab B"},     {5, 0, "C D Eb F# G Ab B"},  {6, 0, "C D E F# G# Bb"},
      {7, 0, "C Db D Eb E F F# G Ab A Bb B"},                     {8, 6, "F# G# A# B C# D# E#"},
      {2, 6, "F# G# A C# D"},        {5, 1, "Db Eb Fb G Ab A C"}, {8, 1, "Db Eb F Gb Ab Bb C"},
  };
  for (const Case& c : cases) {
    const engine::score::Spelling spelling(c.scale, c.key);
    std::string spelled;
    std::vector<int> steps;
    // Steps of 12 and more are skipped, and so is a step equal to the one before, which leaves the
    // tones of one octave without repeats.
    for (const int d : engine::ScaleSteps[static_cast<std::size_t>(c.scale - 1)])
      if (d < 12 && (steps.empty() || steps.back() != d)) steps.push_back(d);
    for (const int d : steps) {
      const engine::score::SpelledPitch p = spelling.Of(60 + c.key + d);
      if (!spelled.empty()) spelled += ' ';
      spelled += p.Step;
      spelled += p.Alter > 0 ? "#" : p.Alter < 0 ? "b" : "";
      // Every octave spells the pitch class alike, the octave counted from the letter.
      const engine::score::SpelledPitch high = spelling.Of(72 + c.key + d);
      EXPECT_EQ(high.Step, p.Step);
      EXPECT_EQ(high.Alter, p.Alter);
      EXPECT_EQ(high.Octave, p.Octave + 1);
    }
    EXPECT_EQ(spelled, c.spelled) << "scale " << c.scale << ", key " << c.key;
    EXPECT_EQ(spelling.HasKeySignature(), c.scale == 8);
  }
  // Sharps count as positive and flats as negative: F sharp major has 6 sharps, B flat major the 2
  // flats B and E. Scale 1 on the same key note gives 0, as it has no signature.
  EXPECT_EQ(engine::score::Spelling(8, 6).Fifths(), 6);
  EXPECT_EQ(engine::score::Spelling(8, 10).Fifths(), -2);
  EXPECT_EQ(engine::score::Spelling(8, 10).SignatureAlter('E'), -1);
  EXPECT_EQ(engine::score::Spelling(8, 10).SignatureAlter('A'), 0);
  EXPECT_EQ(engine::score::Spelling(1, 10).Fifths(), 0);
  // The octave goes with the letter: E sharp 4 is MIDI key 65.
  EXPECT_EQ(engine::score::Spelling(8, 6).Of(65).Octave, 4);
}

// Holds one note list and one melody that the tests change in place, so a value not set again
// carries over to the next step of a test. The melody starts with scale 2, rhythm 1, tone 1, tempo
// 100 and program 46.
class MusicXmlTest : public ::testing::Test {
 protected:
  void SetNotes(const std::vector<std::pair<int, int>>& codesAndLengths) {
    // A test may call this again with a shorter list. Without the clearing, codes of the longer
    // one would stay behind the new end.
    notes->NoteCodes.fill(-1);
    notes->CodeMin = 999;
    notes->CodeMax = 0;
    notes->NoteCount = static_cast<std::int32_t>(codesAndLengths.size());
    for (std::size_t i = 0; i < codesAndLengths.size(); ++i) {
      const auto [code, length] = codesAndLengths[i];
      notes->NoteCodes[i] = static_cast<std::int16_t>(code);
      notes->NoteLengths[i] = static_cast<std::int16_t>(length);
      if (code > 0) {
        notes->CodeMin = std::min(notes->CodeMin, code);
        notes->CodeMax = std::max(notes->CodeMax, code);
      }
    }
  }
  static std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
  std::unique_ptr<engine::NoteList> notes = std::make_unique<engine::NoteList>();
  engine::Melody melody{2, 1, 1, 0, 0, false, 100, 46};
};

TEST_F(MusicXmlTest, EachToneColourThatSoundsIsOnePartWithItsProgram) {
  SetNotes({{28, 8}, {0, 8}, {47, 8}, {30, 8}});
  struct Case {
    int tone, program;
    std::vector<std::string> parts;  // midi-program (1-128) of each part, top first
  };
  // Codes 28 and 47 split at 37, so with tones 3 and 4 both halves have a sounding note and give a
  // part, the high one on top. Programs are written counted from 1: 46 appears as 47.
  const Case cases[] = {{1, 46, {"47"}}, {2, 107, {"108"}}, {3, 46, {"108", "47"}}, {4, 107, {"47", "108"}}};
  for (const Case& c : cases) {
    melody.Tone = c.tone;
    melody.ProgramNumber = c.program;
    const std::string score = engine::BuildMusicXml(*notes, "dir/tune.bin", melody, engine::ReadMethod::Head);
    std::vector<std::string> programs;
    // The opening tag is 14 characters long, so the number starts at offset 14 and runs up to the
    // next angle bracket.
    for (std::size_t at = score.find("<midi-program>"); at != std::string::npos; at = score.find("<midi-program>", at + 1))
      programs.push_back(score.substr(at + 14, score.find('<', at + 14) - at - 14));
    EXPECT_EQ(programs, c.parts) << "tone " << c.tone;
    EXPECT_EQ(Count(score, "<part id="), c.parts.size());
  }
  // With no sounding note one part stays: the one that the MIDI file's rests are on.
  SetNotes({{0, 8}, {0, 4}});
  // ProgramNumber is still 107 from the last case, yet the part shows 47: with tone 3 the rests
  // belong to the low half, which plays program 46. Its channel 1, counted from 0, is written as
  // 2.
  melody.Tone = 3;
  const std::string rests = engine::BuildMusicXml(*notes, "x", melody, engine::ReadMethod::Head);
  EXPECT_EQ(Count(rests, "<part id="), 1u);
  EXPECT_NE(rests.find("<midi-channel>2</midi-channel><midi-program>47</midi-program>"), std::string::npos);
  EXPECT_NE(rests.find("<clef><sign>G</sign><line>2</line></clef>"), std::string::npos);
  // A part that stays below middle C (codes below those of the rhythms) is in the bass clef.
  SetNotes({{10, 8}, {20, 8}});
  melody.Tone = 1;
  EXPECT_NE(engine::BuildMusicXml(*notes, "x", melody, engine::ReadMethod::Head).find("<clef><sign>F</sign><line>4</line></clef>"),
            std::string::npos);
}

TEST_F(MusicXmlTest, TheTitleIsTheNameAsTheTitleLineShowsItAndTheCreditTheChoiceLine) {
  SetNotes({{28, 4}});
  // The folder is dropped, markup characters are escaped and the line feed becomes an arrow. XML
  // 1.0 does not allow the control character 01, so U+FFFD takes its place, given here as its
  // UTF-8 bytes.
  const std::string score =
      engine::BuildMusicXml(*notes, "/home/u/a&b<c>\n\x01.txt", melody, engine::ReadMethod::Spread);
  EXPECT_NE(score.find("<work-title>a&amp;b&lt;c&gt;↓\xEF\xBF\xBD.txt</work-title>"), std::string::npos);
  EXPECT_NE(score.find(">画像全体を均等に 民謡(陰) 即興風に ハープ</credit-words>"), std::string::npos);
  EXPECT_EQ(engine::ChoiceLine({4, 4, 4, 0, 0, false, 70, 107}, engine::ReadMethod::Head),
            "画像の先頭部分 アラビア ﾗﾍﾞﾙのボレﾛ 筝＆ハープ");
  // The last byte of the two-byte character equals a backslash and must not be taken for a
  // separator.
  EXPECT_EQ(engine::ScoreTitle("\x83\x65\x83\x58\x83\x67/\x95\x5C.txt"), "表.txt") << "a CP932 name";
}

TEST_F(MusicXmlTest, AnEmptyMelodyIsOneBarOfRestAndALengthThatIsNoNoteValueIsRefused) {
  SetNotes({});
  const std::string empty = engine::BuildMusicXml(*notes, "", melody, engine::ReadMethod::Head);
  EXPECT_EQ(Count(empty, "<measure "), 1u);
  EXPECT_NE(empty.find("<rest measure=\"yes\"/><duration>144</duration>"), std::string::npos);
  EXPECT_NE(empty.find("<sound tempo=\"100\"/>"), std::string::npos);
  // 144 units divide evenly by the lengths that the rhythms use, but not by 7. One such note is
  // enough to refuse the whole melody, though the note before it can be written.
  SetNotes({{28, 8}, {28, 7}});
  EXPECT_THROW(engine::BuildMusicXml(*notes, "", melody, engine::ReadMethod::Head), std::invalid_argument);
}

}  // namespace
