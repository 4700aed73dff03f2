/*
 * Runs note generation on small files and checks the list that comes out. Generate writes the
 * bytes into a temporary folder, and GenerateFrom passes the rhythm that ChooseRhythm returns to
 * GenerateNotes, along with the same tables and menus. Two bytes make a note: the first gives a
 * pitch or a rest, the second the length in the improvised rhythm 1. A list holds at most 2501
 * notes in these tests and ends with code -1. Several runs in one test write into the same list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Notes.h"
#include "platform/error/Error.h"
#include "tests/engine/EngineTestData.h"
#include "tests/support/TempDir.h"

namespace {

using engine::MenuChoices;
using engine::NoteList;
using engine::ReadMethod;
using testsupport::TempDir;

// Runs the rhythm choice and the note generation of one conversion.
class Notes : public ::testing::Test {
 protected:
  void Generate(const std::string& bytes, std::int32_t rhythm, bool extended = false,
                ReadMethod method = ReadMethod::Head) {
    GenerateFrom(dir.Write("n.bin", bytes), rhythm, extended, method);
  }
  // Takes a path, so that a test can also name a file that does not exist.
  void GenerateFrom(const std::string& path, std::int32_t rhythm, bool extended, ReadMethod method) {
    menus.Method = method;
    engine::RhythmChoice r = engine::ChooseRhythm(rhythm, extended, menus, *tables);
    engine::GenerateNotes(path, r.Rhythm, extended, *tables, menus, *notes);
  }
  std::int16_t Code(int i) const { return notes->NoteCodes[i]; }
  std::int16_t Length(int i) const { return notes->NoteLengths[i]; }

  TempDir dir;
  MenuChoices menus;
  std::unique_ptr<engine::RhythmTables> tables = std::make_unique<engine::RhythmTables>();
  std::unique_ptr<NoteList> notes = std::make_unique<NoteList>();
};

// The length is given because the first byte is 0 and would otherwise end the string at once.
// Seven bytes make three pairs, and the last byte, without a partner, is dropped.
const std::string SevenBytes("\x00\x01\x13\xC8\x41\x07\x09", 7);

TEST_F(Notes, SevenByteFileWithPattern) {
  Generate(SevenBytes, 2);
  ASSERT_EQ(notes->NoteCount, 3);
  // The first bytes are 0, 19 and 65: 0 % 20 + 28 = 28, 19 % 20 + 28 = 47, and 65 is a rest value.
  // The minimum and maximum leave the rest out.
  EXPECT_EQ(Code(0), 28);
  EXPECT_EQ(Code(1), 47);
  EXPECT_EQ(Code(2), 0);
  EXPECT_EQ(Code(3), -1);
  EXPECT_EQ(Length(0), 8);
  EXPECT_EQ(Length(1), 24);
  EXPECT_EQ(Length(2), 8);
  EXPECT_EQ(notes->CodeMin, 28);
  EXPECT_EQ(notes->CodeMax, 47);
}

TEST_F(Notes, ImproLengthsComeFromTheSecondBytes) {
  Generate(SevenBytes, 1);
  ASSERT_EQ(notes->NoteCount, 3);
  // Second bytes 1, 200 and 7 choose among 24, 12 and 6 by their remainder after division by 3: 1,
  // 2 and 1.
  EXPECT_EQ(Length(0), 12);
  EXPECT_EQ(Length(1), 6);
  EXPECT_EQ(Length(2), 12);

  // Second bytes 0-5 with the extended set: 24, 18, 12, 9, 6, 4; and 6 starts over.
  Generate(std::string("\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06", 14), 1, true);
  const std::int16_t expected[] = {24, 18, 12, 9, 6, 4, 24};
  ASSERT_EQ(notes->NoteCount, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Length(i), expected[i]) << i;
}

TEST_F(Notes, FirstBytesGiveCodesOrRests) {
  struct Case {
    std::uint8_t b1;
    std::int16_t code;
  } cases[] = {{0, 28}, {19, 47}, {20, 28}, {40, 28}, {239, 47}, {255, 43},
               {1, 0},  {65, 0},  {80, 0},  {130, 0}, {81, 29},  {2, 30}};
  // The rest values win over the remainder: 80 would give 28 but is a rest, while 81 gives 81 % 20
  // + 28 = 29.
  std::string bytes;
  for (const Case& c : cases) bytes += {static_cast<char>(c.b1), '\0'};
  Generate(bytes, 1);
  ASSERT_EQ(notes->NoteCount, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Code(static_cast<int>(i)), cases[i].code) << "byte " << int(cases[i].b1);

  Generate(std::string("\x01\x00\x41\x00\x50\x00\x82\x00", 8), 1);
  EXPECT_EQ(notes->NoteCount, 4);
  EXPECT_EQ(notes->CodeMin, 999);
  EXPECT_EQ(notes->CodeMax, 0);
}

TEST_F(Notes, KokirikoRestsRepeatEverySixtyFourNotes) {
  Generate(std::string(300, '\x05'), 5);  // 150 notes, every one sounding by its byte
  ASSERT_EQ(notes->NoteCount, 150);
  for (int i = 0; i < 150; ++i) {
    // The place in the 64-note round decides the rest, not the byte, which would give 5 % 20 + 28
    // = 33 throughout.
    const int step = i % 64 + 1;
    const bool rest = step == 6 || step == 21 || step == 39 || step == 40 || step == 52 || step == 64;
    EXPECT_EQ(Code(i), rest ? 0 : 33) << "note " << i;
  }
  EXPECT_EQ(Code(69), 0);  // step 70 = 6 + 64
  EXPECT_EQ(Code(84), 0);  // step 85 = 21 + 64
}

TEST_F(Notes, CountsByMethodAndSize) {
  struct Case {
    std::int64_t size;
    ReadMethod method;
    std::int32_t count;
  } cases[] = {
      {0, ReadMethod::Head, 0},       {1, ReadMethod::Head, 0},         {7, ReadMethod::Head, 3},
      {5'001, ReadMethod::Head, 2'500}, {5'002, ReadMethod::Head, 2'501},
      {1'000'000, ReadMethod::Head, 2'501}, {0, ReadMethod::Spread, 0},
      {1, ReadMethod::Spread, 0},     {2, ReadMethod::Spread, 2'501},   {3, ReadMethod::Spread, 2'501},
      {10'000, ReadMethod::Spread, 2'501},
  };
  // By the head method 5001 bytes give 2500 notes, as the odd byte is dropped. The spread method
  // repeats its sample, so a single pair is enough for 2501 notes, while one byte gives none.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, method " << int(c.method));
    // A known value in the lengths shows whether an empty run leaves them alone. Codes are
    // different: those of the case before must be back at -1.
    notes->NoteLengths.fill(7);
    Generate(enginetest::Patterned(c.size), 3, false, c.method);
    EXPECT_EQ(notes->NoteCount, c.count);
    EXPECT_EQ(Code(c.count), -1);
    EXPECT_EQ(Code(30'000), -1);
    if (c.count == 0) {
      EXPECT_EQ(notes->CodeMin, 999);
      EXPECT_EQ(notes->CodeMax, 0);
      EXPECT_EQ(Length(0), 7) << "lengths are not cleared";
    }
  }
}

TEST_F(Notes, HeadMethodUsesOnlyTheFirstNotesWorth) {
  std::string bytes = enginetest::Patterned(1'000'000);
  Generate(bytes, 1);
  ASSERT_EQ(notes->NoteCount, 2'501);
  std::string head = bytes.substr(0, 5'002);
  head += std::string(994'998, '\x07');
  // The result is copied first, because the next run overwrites the same list. The 5002 bytes kept
  // in head are the 2501 pairs that count.
  auto first = std::make_unique<NoteList>(*notes);
  Generate(head, 1);
  EXPECT_EQ(notes->NoteCodes, first->NoteCodes);
  EXPECT_EQ(notes->NoteLengths, first->NoteLengths);
}

TEST_F(Notes, SpreadPassesRepeatTheSampleWithThePatternStartingOver) {
  // 10,000 bytes: a 2,500-byte sample, 1,250 notes a pass; rhythm 4 has 24 steps.
  Generate(enginetest::Patterned(10'000), 4, false, ReadMethod::Spread);
  ASSERT_EQ(notes->NoteCount, 2'501);
  for (int i = 0; i < 1'250; ++i) {
    ASSERT_EQ(Code(1'250 + i), Code(i)) << i;
    ASSERT_EQ(Length(1'250 + i), Length(i)) << i;
  }
  EXPECT_EQ(Code(2'500), Code(0));
  EXPECT_EQ(Length(1'250), tables->PatternLengths[0]);
  // Gives the check above its force: a pattern that ran on would stand at step 1250 % 24 = 2,
  // whose length must differ from that of step 0.
  EXPECT_NE(tables->PatternLengths[1'250 % 24], tables->PatternLengths[0]);

  Generate(std::string("\x13\x00", 2), 1, false, ReadMethod::Spread);
  ASSERT_EQ(notes->NoteCount, 2'501);
  for (int i = 0; i < 2'501; ++i) ASSERT_EQ(Code(i), 47);
}

// Each note's offset names the byte that chose its pitch, by either reading method, also when
// the spread sample is used again for later passes.
TEST_F(Notes, OffsetsNameTheBytesThatMadeTheNotes) {
  struct Case {
    std::int64_t size;
    ReadMethod method;
    std::int64_t step;      // distance between two sample bytes
    std::int32_t perPass;   // notes one pass of the sample gives
  } cases[] = {{7, ReadMethod::Head, 1, 3},           {1'000'000, ReadMethod::Head, 1, 2'501},
               {7, ReadMethod::Spread, 1, 3},         {10'003, ReadMethod::Spread, 4, 1'250},
               {1'000'000, ReadMethod::Spread, 400, 1'250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, method " << int(c.method));
    const std::string bytes = enginetest::Patterned(c.size);
    Generate(bytes, 1, false, c.method);  // improvised: every pitch comes from its byte alone
    ASSERT_GT(notes->NoteCount, 0);
    for (int i = 0; i < notes->NoteCount; ++i) {
      const std::int64_t offset = notes->NoteOffsets[i];
      // A note takes two sample bytes, which lie step bytes apart in the file. With 10003 bytes,
      // note 1251 is the second of the second pass: 2 * 1 * 4 = 8.
      ASSERT_EQ(offset, 2 * (i % c.perPass) * c.step) << "note " << i;
      const auto b = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset)]);
      ASSERT_EQ(notes->NoteBytes[i], b) << "note " << i;
      const bool rest = b == 1 || b == 65 || b == 80 || b == 130;
      ASSERT_EQ(Code(i), rest ? 0 : b % 20 + 28) << "note " << i;
    }
    EXPECT_EQ(notes->NoteOffsets[notes->NoteCount], -1);
  }
}

TEST_F(Notes, ReaderErrorKeepsTheLastCount) {
  Generate(SevenBytes, 2);
  ASSERT_EQ(notes->NoteCount, 3);
  // The failed run uses the same list as the good one before it, whose count of 3 must survive the
  // exception.
  EXPECT_THROW(GenerateFrom(dir.Path() + "gone.bin", 2, false, ReadMethod::Head),
               platform::FileOpenError);
  EXPECT_EQ(notes->NoteCount, 3);
}

}  // namespace
