// The performance window on a real X server with a window manager (run-under-xvfb.sh), while a
// melody plays: the bars, the playhead and the lines above the roll as the screen shows them.
// The pictures go to the build folder's "screens", to be looked at.
#include "platform/capture/Capture.h"
#include "platform/ui/Testing.h"
#include "tests/perform/PerformFixture.h"
#include "tests/support/ProcessUntil.h"
#include "tests/support/ScreenPicture.h"

namespace {

class PerformScreenshot : public performtest::PerformFixture {
 protected:
  static std::uint32_t ScreenPixel(const ui::Control& c, int x, int y) {
    const ui::testing::ScreenPoint at = ui::testing::ToScreen(c, x, y);
    return capture::GrabScreen({at.x, at.y, at.x + 1, at.y + 1}).Pixel(0, 0);
  }
  static void Save(const std::string& name) {
    testsupport::SaveScreenPicture(capture::ForegroundWindowRect(), name);
  }
};

TEST_F(PerformScreenshot, WhilePlaying) {
  Seam(*fmBytetune_01).mnTone_HarpKoto->Click();
  std::string bytes(20'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + i / 97) % 256);
  UseFile("song.dat", bytes);
  Seam(*fmBytetune_01).btnPlay->Click();
  Seam(*fmBytetune_01).mnView1->Click();
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return roll.Playhead() > 2.0; }));
  ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));

  const ui::RollBar& first = roll.Bars().front();
  const ui::RgbColor firstBar = ScreenPixel(roll, roll.XOf(first.Start) + 2, roll.YOf(first.Key));
  EXPECT_EQ(firstBar, first.Color);
  // Red at the playhead, as the last frame drew it.
  const std::uint32_t head = ScreenPixel(roll, roll.XOf(roll.Playhead()), ui::PianoRoll::kTimeLineHeight + 4);
  EXPECT_GT((head >> 16) & 0xFF, 180u);
  EXPECT_LT((head >> 8) & 0xFF, 60u);
  Save("perform-playing");

  // Scrolled away from the playhead: the follow control comes on.
  roll.ScrollBy(30.0);
  ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));
  EXPECT_TRUE(Fm_Perform->btnFollow->Enabled());
  Save("perform-scrolled");

  // Held: 一時停止中 on the time's line, clear of the choices.
  ui::testing::PressKey(*Fm_Perform, "Space");
  ASSERT_TRUE(testsupport::ProcessUntil([] { return text::ToUtf8(Fm_Perform->lblPaused->Caption()) == "一時停止中"; }));
  ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));
  ASSERT_TRUE(Fm_Perform->lblPaused->Visible());
  EXPECT_LE(Fm_Perform->lblChoices->Left() + Fm_Perform->lblChoices->Width(), Fm_Perform->lblPaused->Left());
  Save("perform-paused");
}

// The main window's dump while the melody plays: the byte behind the sounding note marked in
// both its parts.
TEST_F(PerformScreenshot, DumpWithTheSoundingByteMarked) {
  std::string bytes(20'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x20 + (i * 13 + i / 97) % 0x5F);
  fmBytetune_01->LoadFile(UseFile("song.dat", bytes));
  Seam(*fmBytetune_01).btnPlay->Click();
  ASSERT_TRUE(testsupport::ProcessUntil([] { return Seam(*fmBytetune_01).MediaPlayer1->Player().Position() > 2.0; }));
  ASSERT_TRUE(ui::testing::WaitUntilShown(*fmBytetune_01));
  EXPECT_EQ(Seam(*fmBytetune_01).RichEdit1->MarkedTextUtf8().size(), 3u);
  Save("dump-marked");
  // Not following, the user's view of the character part stays while the mark moves on in it.
  Fm_Perform->PianoRoll1->ScrollBy(30.0);
  ui::testing::PressMoveKey(*Seam(*fmBytetune_01).RichEdit1, ui::testing::MoveKey::EndOfLine);
  ASSERT_TRUE(ui::testing::WaitUntilShown(*fmBytetune_01));
  EXPECT_EQ(Seam(*fmBytetune_01).RichEdit1->MarkedTextUtf8().size(), 3u);
  Save("dump-marked-characters");
}

}  // namespace
