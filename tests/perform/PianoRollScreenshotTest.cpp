// The piano roll on a real X server with a window manager (run-under-xvfb.sh), as the screen
// shows it, held still by a pause: a long melody at the zooms 50, 100 and 200 %, a very short
// one, one of rests only. On the screen: the keyboard's names at each C, the legend in the
// colours of the bars, every bar in sight in its colour at its place. The program runs once at
// scale factor 1 and once at 2 (QT_SCALE_FACTOR, whose pictures are named "-x2"); the pictures
// go to the build folder's "screens", to be looked at.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/capture/Capture.h"
#include "platform/ui/Testing.h"
#include "tests/perform/PerformFixture.h"
#include "tests/support/ProcessUntil.h"
#include "tests/support/ScreenPicture.h"

namespace {

using testsupport::ProcessUntil;

// Device pixels a window pixel takes on the screen.
int ScaleFactor() {
  const char* f = std::getenv("QT_SCALE_FACTOR");
  return f && std::atoi(f) > 1 ? std::atoi(f) : 1;
}

bool Dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

// What the screen shows of one control, read in its own (window) pixels.
class Shot {
 public:
  explicit Shot(const ui::Control& c) : f_(ScaleFactor()) {
    const ui::testing::ScreenPoint at = ui::testing::ToScreen(c, 0, 0);
    picture_ = capture::GrabScreen({at.x * f_, at.y * f_, (at.x + c.Width()) * f_, (at.y + c.Height()) * f_});
  }
  std::uint32_t Pixel(int x, int y) const { return picture_.Pixel(x * f_ + f_ / 2, y * f_ + f_ / 2) & 0xFFFFFF; }
  // Pixels of the rectangle for which `is` holds.
  template <typename Test>
  int Count(int left, int top, int right, int bottom, Test is) const {
    int n = 0;
    for (int y = std::max(0, top * f_); y < std::min(picture_.Height(), bottom * f_); ++y)
      for (int x = std::max(0, left * f_); x < std::min(picture_.Width(), right * f_); ++x) n += is(picture_.Pixel(x, y) & 0xFFFFFF);
    return n;
  }

 private:
  int f_;
  picture::Picture picture_;
};

class RollScreenshot : public performtest::PerformFixture {
 protected:
  ui::PianoRoll& Roll() { return *Fm_Perform->PianoRoll1; }
  static std::string Bytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 13 + i / 97) % 256);
    return s;
  }
  // Plays `bytes` at `percent` zoom with the performance window in front, then holds the melody
  // once the playhead has gone `seconds` (or the melody is short) so that the picture stands still.
  void PlayAndHold(const std::string& bytes, int percent, double seconds) {
    Seam(*fmBytetune_01).mnTone_HarpKoto->Click();
    if (bytes.size() < 2'500) Seam(*fmBytetune_01).mnMethod_First->Click();
    Seam(*fmBytetune_01).cmbScale->SetItemIndex((percent - 50) / 2);  // the even percentages from 50
    fmBytetune_01->ApplyZoom();
    UseFile("song.dat", bytes);
    Seam(*fmBytetune_01).btnPlay->Click();
    Seam(*fmBytetune_01).mnView1->Click();
    ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));
    const double at = std::min(seconds, Roll().Length() / 2);
    ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() >= at; }));
    // Typed into the window once the window manager has made it active, as after a user's click.
    ASSERT_TRUE(ui::testing::WaitUntilActive(*Fm_Perform));
    ui::testing::PressKey(*Fm_Perform, "Space");
    ASSERT_TRUE(ProcessUntil([&] { return text::ToUtf8(Fm_Perform->lblPaused->Caption()) == "一時停止中"; }));
    // The last frame reaches the screen.
    ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));
  }
  static void Save(const std::string& name) {
    testsupport::SaveScreenPicture(capture::ForegroundWindowRect(), name + (ScaleFactor() > 1 ? "-x2" : ""));
  }

  // Every C in sight has its name on the keyboard, right of the black keys.
  void ExpectKeyboardNames(const Shot& shot) {
    ui::PianoRoll& roll = Roll();
    const int w = roll.KeyboardWidth();
    int named = 0;
    for (int key = 0; key <= 127; key += 12) {
      const int y = roll.YOf(key);
      if (roll.KeyAt(y) != key || y - 3 * roll.RowHeight() < roll.TimeLineHeight()) continue;
      // The name stands on the C's row and reaches up into the rows above it.
      const int dark = shot.Count(w * 3 / 5 + 1, y - 16 * w / 40, w - 1, y + roll.RowHeight() / 2 + 1, Dark);
      EXPECT_GT(dark, 4) << ui::PianoRoll::KeyName(key);
      ++named;
    }
    EXPECT_GE(named, 1);
  }
  // Each tone's word of the legend is drawn in its bars' colour.
  void ExpectLegend() {
    for (const ui::Label* l : {Fm_Perform->lblToneHarp, Fm_Perform->lblToneKoto}) {
      ASSERT_TRUE(l->Visible());
      const ui::RgbColor colour = l == Fm_Perform->lblToneHarp ? ui::Rgb(40, 110, 200) : ui::Rgb(215, 110, 30);
      const Shot shot(*l);
      EXPECT_GT(shot.Count(0, 0, l->Width(), l->Height(), [&](std::uint32_t p) { return p == colour; }), 10);
    }
  }
  // The first bar in sight wide enough to be hit that the screen does not show in its colour at
  // its row, as a message; empty when every one is there. `checked` counts those looked at.
  std::string MissingBar(const Shot& shot, int& checked) {
    ui::PianoRoll& roll = Roll();
    checked = 0;
    const int playhead = roll.XOf(roll.Playhead());
    for (const ui::RollBar& bar : roll.Bars()) {
      const int x0 = roll.XOf(bar.Start), x1 = roll.XOf(bar.Start + bar.Length) - 1;
      if (x0 < roll.KeyboardWidth() || x1 >= roll.Width() || x1 - x0 < 3) continue;
      const int x = (x0 + x1) / 2;
      if (std::abs(x - playhead) <= 2) continue;
      if (shot.Pixel(x, roll.YOf(bar.Key)) != bar.Color)
        return "bar at " + std::to_string(bar.Start) + " s, key " + std::to_string(bar.Key);
      ++checked;
    }
    return {};
  }
  // Every bar in sight wide enough to be hit is on the screen in its colour, at its row.
  void ExpectBars(const Shot& shot) {
    int checked = 0;
    EXPECT_EQ(MissingBar(shot, checked), "");
    EXPECT_GT(checked, 0);
  }
  // The roll as the screen shows it once its last frame is there: on a loaded machine the window
  // manager and the X server can still be drawing the roll when the program has done.
  Shot RollOnScreen() {
    int checked = 0;
    std::optional<Shot> shot;
    ProcessUntil([&] {
      ui::testing::WaitUntilShown(*Fm_Perform);
      shot.emplace(Roll());
      return MissingBar(*shot, checked).empty();
    });
    return *shot;
  }
};

TEST_F(RollScreenshot, LongMelodyAtEachZoom) {
  for (int percent : {100, 50, 200}) {
    SCOPED_TRACE(percent);
    PlayAndHold(Bytes(100'000), percent, 3.0);
    const Shot shot = RollOnScreen();
    ExpectKeyboardNames(shot);
    ExpectLegend();
    ExpectBars(shot);
    Save("roll-long-" + std::to_string(percent));
  }
  // Zoomed out to the whole melody: every bar is drawn, the narrow ones too.
  Roll().ZoomToFit();
  ASSERT_TRUE(ui::testing::WaitUntilShown(*Fm_Perform));
  const Shot whole(Roll());
  ExpectKeyboardNames(whole);
  Save("roll-long-whole");
}

TEST_F(RollScreenshot, VeryShortMelodyFillsTheWidth) {
  PlayAndHold(Bytes(12), 100, 0.1);
  ASSERT_FALSE(Roll().Bars().empty());
  EXPECT_NEAR(Roll().XOf(Roll().Length()), Roll().Width(), 1);
  const Shot shot = RollOnScreen();
  ExpectKeyboardNames(shot);
  ExpectBars(shot);
  Save("roll-short");
}

TEST_F(RollScreenshot, RestsOnlySaySo) {
  PlayAndHold(std::string(400, '\x01'), 100, 0.5);
  ASSERT_TRUE(Roll().Bars().empty());
  EXPECT_FALSE(Fm_Perform->lblToneHarp->Visible());
  const Shot shot = RollOnScreen();
  // The words in the middle of the roll, and no rows of keys.
  const int midY = (Roll().TimeLineHeight() + Roll().RowsBottom()) / 2;
  EXPECT_GT(shot.Count(Roll().Width() / 4, midY - 12, Roll().Width() * 3 / 4, midY + 12, Dark), 20);
  EXPECT_EQ(shot.Count(0, Roll().TimeLineHeight() + 2, Roll().KeyboardWidth() - 2, midY - 14, Dark), 0);
  Save("roll-rests");
}

}  // namespace
