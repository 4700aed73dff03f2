// The piano roll as a musician reads it, through the real windows: the keyboard's names and the
// tooltip, the zoom, the scroll bar and the overview, short melodies and melodies of rests, the
// header's legend, play state and byte line.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/ui/Testing.h"
#include "tests/perform/PerformFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ProcessUntil;

class PianoRollView : public performtest::PerformFixture {
 protected:
  // A file of fewer bytes than a sample is read once from its head: as many notes as pairs.
  void Play(const std::string& bytes) {
    if (bytes.size() < 2'500) Seam(*fmBytetune_01).mnMethod_First->Click();
    UseFile("tune.bin", bytes);
    Seam(*fmBytetune_01).mnView1->Click();
    Seam(*fmBytetune_01).btnPlay->Click();
  }
  static std::string Bytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return s;
  }
  ui::PianoRoll& Roll() { return *Fm_Perform->PianoRoll1; }
  std::string State() { return text::ToUtf8(Fm_Perform->lblPaused->Caption()); }
  bool PlayheadInSight() {
    const int x = Roll().XOf(Roll().Playhead());
    return x >= Roll().KeyboardWidth() && x <= Roll().Width();
  }
};

TEST_F(PianoRollView, KeysAreNamedAsMusiciansNameThem) {
  const struct {
    int key;
    const char* name;
  } cases[] = {{60, "C4"}, {61, "C#4"}, {69, "A4"}, {21, "A0"}, {0, "C-1"}, {127, "G9"}, {71, "B4"}};
  for (const auto& c : cases) EXPECT_EQ(ui::PianoRoll::KeyName(c.key), c.name);
}

// The tooltip names the row under the pointer, on the roll and on the keyboard; none on the
// time line.
TEST_F(PianoRollView, TheTooltipNamesTheRowUnderThePointer) {
  Play(Bytes(3000));
  ui::PianoRoll& roll = Roll();
  ASSERT_GT(roll.Bars().size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    const ui::RollBar& bar = roll.Bars()[i];
    EXPECT_EQ(roll.KeyAt(roll.YOf(bar.Key)), bar.Key);
    EXPECT_EQ(ui::testing::ToolTipAt(roll, roll.XOf(bar.Start) + 1, roll.YOf(bar.Key)), ui::PianoRoll::KeyName(bar.Key));
    EXPECT_EQ(ui::testing::ToolTipAt(roll, 2, roll.YOf(bar.Key)), ui::PianoRoll::KeyName(bar.Key));
  }
  EXPECT_EQ(ui::testing::ToolTipAt(roll, 100, 2), "");
}

// Ctrl+wheel and + and − zoom by steps, never out beyond the whole melody; 全体 fits it; the
// following view keeps the playhead in sight at every zoom.
TEST_F(PianoRollView, ZoomKeepsThePlayheadInSightAndFitShowsTheWholeMelody) {
  Play(Bytes(100'000));
  ui::PianoRoll& roll = Roll();
  ASSERT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }));
  const double usual = roll.PixelsPerSecond();
  EXPECT_GT(roll.Length(), 3 * roll.ViewSeconds());
  ui::testing::Wheel(roll, 200, 100, 1, true);
  EXPECT_NEAR(roll.PixelsPerSecond(), usual * ui::PianoRoll::kZoomStep, 1e-6);
  roll.SetFocus();
  ui::testing::PressKey(*Fm_Perform, "-");
  ui::testing::PressKey(*Fm_Perform, "-");
  EXPECT_NEAR(roll.PixelsPerSecond(), usual / ui::PianoRoll::kZoomStep, 1e-6);
  EXPECT_TRUE(roll.Follow());

  for (int steps : {6, -3, -6, -20}) {
    roll.ZoomBy(steps, 0);
    const double from = roll.Playhead();
    ASSERT_TRUE(ProcessUntil([&] { return roll.Playhead() > from + 0.5; })) << steps;
    EXPECT_TRUE(PlayheadInSight()) << steps;
  }
  // Zoomed out to the end: the whole melody, and no further.
  EXPECT_NEAR(roll.ViewSeconds(), roll.Length(), 1e-6);
  ui::testing::Wheel(roll, 200, 100, -1, true);
  EXPECT_NEAR(roll.ViewSeconds(), roll.Length(), 1e-6);

  roll.ZoomBy(8, 0);
  EXPECT_LT(roll.ViewSeconds(), roll.Length() / 4);
  // 全体, left of the overview strip.
  ui::testing::Click(roll, roll.KeyboardWidth() / 2, roll.OverviewTop() + 2);
  EXPECT_NEAR(roll.ViewSeconds(), roll.Length(), 1e-6);
  EXPECT_EQ(roll.ViewStart(), 0);
  EXPECT_LE(roll.XOf(roll.Length()), roll.Width());
}

// A click in the overview strip centres the view there, the scroll bar and the wheel move it;
// each stops the following.
TEST_F(PianoRollView, TheOverviewAndTheScrollBarMoveTheView) {
  Play(Bytes(100'000));
  ui::PianoRoll& roll = Roll();
  ASSERT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }));
  const double middle = roll.Length() / 2;
  ui::testing::Click(roll, roll.OverviewXOf(middle), roll.OverviewTop() + 2);
  EXPECT_FALSE(roll.Follow());
  EXPECT_NEAR(roll.ViewStart() + roll.ViewSeconds() / 2, middle, roll.Length() / roll.Width() + 1e-6);

  roll.SetFollow(true);
  const double start = roll.ViewStart();
  ui::testing::Click(roll, roll.Width() - 30, roll.Height() - 3);  // the scroll bar, right of its thumb
  EXPECT_FALSE(roll.Follow());
  EXPECT_NEAR(roll.ViewStart(), start + roll.ViewSeconds(), 0.01);

  roll.SetFollow(true);
  const double before = roll.ViewStart();
  ui::testing::Wheel(roll, 200, 100, -1, false);
  EXPECT_FALSE(roll.Follow());
  EXPECT_GT(roll.ViewStart(), before);
}

// A melody much shorter than the width is drawn across all of it; rows stay readable whether the
// melody spans a few keys or many.
TEST_F(PianoRollView, ShortMelodiesFillTheWidthAndRowsStayReadable) {
  for (const std::string& bytes : {Bytes(8), Bytes(20'000)}) {
    SCOPED_TRACE(bytes.size());
    Play(bytes);
    ui::PianoRoll& roll = Roll();
    ASSERT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }));
    ASSERT_FALSE(roll.Bars().empty());
    EXPECT_EQ(roll.XOf(0), roll.KeyboardWidth());
    if (bytes.size() == 8) {
      ASSERT_LT(roll.Length() * ui::PianoRoll::kPixelsPerSecond, roll.Width() / 2);
      EXPECT_NEAR(roll.XOf(roll.Length()), roll.Width(), 1);
    }
    EXPECT_GE(roll.RowHeight(), 3);
    EXPECT_LE(roll.RowHeight(), 14);
    for (const ui::RollBar& bar : roll.Bars()) {
      ASSERT_GT(roll.YOf(bar.Key), roll.TimeLineHeight());
      ASSERT_LT(roll.YOf(bar.Key), roll.RowsBottom());
    }
  }
}

// Rests only: no bars and no legend, and the roll says why (the picture tests look at it).
TEST_F(PianoRollView, AMelodyOfRestsHasNoBarsAndNoLegend) {
  Play(std::string(400, '\x01'));  // a first byte of 1 is always a rest
  EXPECT_TRUE(Roll().Bars().empty());
  EXPECT_GT(Roll().Length(), 0);
  EXPECT_FALSE(Fm_Perform->lblToneHarp->Visible());
  EXPECT_FALSE(Fm_Perform->lblToneKoto->Visible());
  EXPECT_EQ(Roll().KeyAt(Roll().Height() / 2), -1);
  EXPECT_EQ(ui::testing::ToolTipAt(Roll(), 100, Roll().Height() / 2), "");
}

// The legend shows the tones the melody plays, in their bars' colours; the play state follows
// the player; at the end the byte line is empty and the playhead at the end.
TEST_F(PianoRollView, LegendPlayStateAndTheEnd) {
  Seam(*fmBytetune_01).mnTone_HarpKoto->Click();
  Play(Bytes(40));
  ASSERT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }));
  EXPECT_TRUE(Fm_Perform->lblToneHarp->Visible());
  EXPECT_TRUE(Fm_Perform->lblToneKoto->Visible());
  EXPECT_EQ(text::ToUtf8(Fm_Perform->lblToneHarp->Caption()), "■ハープ");
  EXPECT_EQ(text::ToUtf8(Fm_Perform->lblToneKoto->Caption()), "■筝");
  EXPECT_EQ(text::ToUtf8(Fm_Perform->lblByteCaption->Caption()), "バイト");
  ASSERT_TRUE(ProcessUntil([&] { return State() == "再生中"; }));
  ui::testing::PressKey(*Fm_Perform, "Space");
  EXPECT_TRUE(ProcessUntil([&] { return State() == "一時停止中"; }));
  ui::testing::PressKey(*Fm_Perform, "Space");
  EXPECT_TRUE(ProcessUntil([&] { return State() == "再生中"; }));
  ASSERT_TRUE(ProcessUntil([&] { return State() == "停止"; }));
  EXPECT_EQ(Roll().Playhead(), Roll().Length());
  EXPECT_EQ(Fm_Perform->lblByte->Caption(), text::String());
  const std::string time = text::ToUtf8(Fm_Perform->lblTime->Caption());
  EXPECT_EQ(time.substr(0, time.find(' ')), time.substr(time.rfind(' ') + 1));

  // Harp only: koto's word is gone from the legend.
  Seam(*fmBytetune_01).mnTone_Harp->Click();
  Play(Bytes(40));
  EXPECT_TRUE(Fm_Perform->lblToneHarp->Visible());
  EXPECT_FALSE(Fm_Perform->lblToneKoto->Visible());
}

// The byte line shows the byte the note was made from, also when the file has changed since.
TEST_F(PianoRollView, TheByteShownIsTheOneTheNoteWasMadeFrom) {
  const std::string bytes = Bytes(20'000);
  Play(bytes);
  std::ofstream(File("tune.bin"), std::ios::binary | std::ios::trunc) << std::string(20'000, '\x55');
  ASSERT_TRUE(ProcessUntil([&] { return Fm_Perform->CurrentNote() >= 2; }));
  const int note = Fm_Perform->CurrentNote();
  const std::int64_t offset = GV.Notes.NoteOffsets[note];
  EXPECT_EQ(Fm_Perform->lblByte->Caption(),
            perform::ByteText(offset, static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset)])));
}

}  // namespace
