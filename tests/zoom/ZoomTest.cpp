// The zoom of the main window: every entry of the zoom list scales the designed layout,
// 100 % brings it back exactly, and the Option menu's reset asks first.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

using zoomtest::kHundredPercent;

constexpr int kDesignedWidth = 688, kDesignedHeight = 369, kDesignedPoints = 10;

// The fonts of all controls of the window, by name.
std::map<std::string, ui::FontSpec> Fonts(const TfmBytetune_01& w) {
  std::map<std::string, ui::FontSpec> fonts;
  for (int i = 0; i < w.ComponentCount(); ++i)
    if (const auto* c = dynamic_cast<const ui::Control*>(w.Component(i))) fonts[c->Name()] = c->Font();
  return fonts;
}

// The bounds of all controls of the window, by name.
std::map<std::string, ui::Rect> Bounds(const TfmBytetune_01& w) {
  std::map<std::string, ui::Rect> bounds;
  for (int i = 0; i < w.ComponentCount(); ++i)
    if (const auto* c = dynamic_cast<const ui::Control*>(w.Component(i))) bounds[c->Name()] = c->Bounds();
  return bounds;
}

using ZoomTest = zoomtest::ZoomFixture;

// Before the first show, as at start-up: nothing else lays the window out meanwhile.
TEST_F(ZoomTest, HalfZoomHalvesBoundsAndFontsOfTheDesign) {
  TfmBytetune_01& w = Create();
  Seam(w).cmbScale->Pick(0);
  EXPECT_EQ(Seam(w).cmbScale->Text(), " 50 %");
  EXPECT_FALSE(w.Showing());
  EXPECT_EQ(w.Width(), 344);
  EXPECT_EQ(w.Height(), 184);
  EXPECT_EQ(w.FontSize(), 5);
  // Bounds and font.
  EXPECT_EQ(Seam(w).btnPlay->Bounds(), (ui::Rect{52, 16, 60, 10}));
  EXPECT_EQ(Seam(w).btnPlay->FontSize(), 5);
  EXPECT_EQ(Seam(w).Label1->Bounds(), (ui::Rect{268, 20, 24, 8}));
  EXPECT_EQ(Seam(w).Label1->FontSize(), 5);
  EXPECT_EQ(Seam(w).pnlPlayerOrg->Bounds(), (ui::Rect{0, 0, 172, 36}));
  EXPECT_EQ(Seam(w).pnlTitle->Height(), 36);
  EXPECT_EQ(Seam(w).cmbScale->Bounds(), (ui::Rect{284, 21, 36, 10}));
  EXPECT_EQ(Seam(w).cmbScale->FontSize(), 5);
}

// Every zoom starts again from the recorded design, so no truncation accumulates.
TEST_F(ZoomTest, EveryEntryScalesFromTheDesignAndHundredPercentRestoresItExactly) {
  TfmBytetune_01& w = Start();
  Seam(w).cmbScale->Pick(kHundredPercent);
  const auto fonts = Fonts(w);
  const auto bounds = Bounds(w);
  for (int k = Seam(w).cmbScale->Count() - 1; k >= 0; --k) {
    const int percent = 50 + 2 * k;
    SCOPED_TRACE(::testing::Message() << percent << " %");
    Seam(w).cmbScale->Pick(k);
    EXPECT_EQ(w.Width(), kDesignedWidth * percent / 100);
    EXPECT_EQ(w.Height(), kDesignedHeight * percent / 100);
    EXPECT_EQ(w.FontSize(), kDesignedPoints * percent / 100);
    EXPECT_EQ(Seam(w).btnPlay->Width(), 121 * percent / 100);
  }
  Seam(w).cmbScale->Pick(kHundredPercent);
  EXPECT_EQ(w.Width(), kDesignedWidth);
  EXPECT_EQ(w.Height(), kDesignedHeight);
  EXPECT_EQ(Fonts(w), fonts);
  EXPECT_EQ(Bounds(w), bounds);
  // Controls that no alignment places stand where they were designed.
  for (int i = 0; i < w.ComponentCount(); ++i) {
    const auto* c = dynamic_cast<const ui::Control*>(w.Component(i));
    if (!c || c->Align() != ui::Alignment::None) continue;
    SCOPED_TRACE(c->Name());
    const LayoutEntry& e = Seam(w).FormLayout.Components[i];
    EXPECT_EQ(c->Bounds(), (ui::Rect{e.Left, e.Top, e.Width, e.Height}));
  }
}

// At 100 % every font-bearing control gets the window's size; only the hidden zoom label
// was designed one size smaller.
TEST_F(ZoomTest, AtHundredPercentOnlyTheZoomLabelChangesItsFont) {
  TfmBytetune_01& w = Create();
  const auto before = Fonts(w);
  w.ApplyZoom();
  const auto after = Fonts(w);
  std::vector<std::string> changed;
  for (const auto& [name, font] : after)
    if (before.at(name) != font) changed.push_back(name);
  EXPECT_EQ(changed, std::vector<std::string>{"Label1"});
  EXPECT_EQ(before.at("Label1").Size(), 9);
  EXPECT_EQ(after.at("Label1").Size(), 10);
  EXPECT_EQ(after.at("Label1").Name, "ＭＳ 明朝"_sj);
}

// The stored zoom is applied before the first show; the saved bounds then set the main
// window's size, and the controls keep their zoomed layout. The browse window is zoomed too
// and sized to two thirds of the screen.
TEST_F(ZoomTest, TheStoredZoomIsAppliedAtStartUpToBothWindows) {
  StoreSettings(120, 100, 900, 500, 75);  // 200 %: larger than the zoomed player
  TfmBytetune_01& w = StartLikeProgram();
  const TFm_Browse& b = *Fm_Browse;
  EXPECT_EQ(b.Btn_Wide->Bounds(), (ui::Rect{16, 32, 74, 44}));
  EXPECT_EQ(b.Btn_Wide->FontSize(), 22);  // the window's 15 pixels are 11 points
  EXPECT_EQ(b.cmbBrowseList->Bounds(), (ui::Rect{100, 32, 786, 46}));
  EXPECT_EQ(b.Width(), 2 * ui::Screen::Width() / 3);
  EXPECT_EQ(b.Height(), 2 * ui::Screen::Height() / 3);
  EXPECT_FALSE(b.Showing());

  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), 75);
  EXPECT_EQ(Seam(w).btnPlay->Bounds(), (ui::Rect{208, 64, 242, 40}));
  EXPECT_EQ(Seam(w).btnPlay->FontSize(), 20);
  EXPECT_EQ(w.FontSize(), 20);
  EXPECT_EQ(w.Width(), 900);
  EXPECT_EQ(w.Height(), 500);
  EXPECT_EQ(Seam(w).Btn_Resize->Tag(), 0);
}

TEST_F(ZoomTest, AMaximisedMainWindowIsNotZoomedButTheBrowseWindowIs) {
  TfmBytetune_01& w = Start();
  TFm_Browse& b = CreateBrowse();
  b.SetLeft(5);
  b.SetTop(7);
  w.SetWindowState(ui::WindowState::Maximized);
  ui::Application::ProcessMessages();
  const int width = w.Width(), height = w.Height();
  const ui::Rect play = Seam(w).btnPlay->Bounds();
  Seam(w).cmbScale->Pick(0);
  EXPECT_EQ(w.WindowState(), ui::WindowState::Maximized);
  EXPECT_EQ(w.Width(), width);
  EXPECT_EQ(w.Height(), height);
  EXPECT_EQ(Seam(w).btnPlay->Bounds(), play);
  EXPECT_EQ(w.FontSize(), kDesignedPoints);

  EXPECT_EQ(b.Btn_Wide->Bounds(), (ui::Rect{4, 8, 18, 11}));
  EXPECT_EQ(b.Btn_Wide->FontSize(), 5);
  EXPECT_EQ(b.Width(), 2 * ui::Screen::Width() / 3);
  EXPECT_EQ(b.Left(), (ui::Screen::Width() - b.Width()) / 2);
  EXPECT_EQ(b.Top(), (ui::Screen::Height() - b.Height()) / 2);
}

TEST_F(ZoomTest, TheResetOfTheOptionMenuAsksAndCancelChangesNothing) {
  TfmBytetune_01& w = Start();
  Seam(w).cmbScale->Pick(0);
  w.SetLeft(10);
  w.SetTop(20);
  const int tag = Seam(w).Btn_Resize->Tag();
  int answer = ui::IDCANCEL;
  ui::testing::SetMessageBoxHandler([&](const ui::testing::MessageBoxCall& call) {
    boxes.push_back(call);
    return answer;
  });

  Seam(w).mnResize2->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウィンドウをインストール時の大きさに戻します。");
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].flags, ui::MB_OKCANCEL);
  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), 0);
  EXPECT_EQ(w.Width(), 344);
  EXPECT_EQ(w.Left(), 10);
  EXPECT_EQ(w.Top(), 20);

  answer = ui::IDOK;
  Seam(w).mnResize2->Click();
  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), kHundredPercent);
  EXPECT_EQ(w.Width(), kDesignedWidth);
  EXPECT_EQ(w.Height(), kDesignedHeight);
  EXPECT_EQ(w.Left(), (ui::Screen::Width() - kDesignedWidth) / 2);
  EXPECT_EQ(w.Top(), (ui::Screen::Height() - kDesignedHeight) / 2);
  EXPECT_EQ(Seam(w).Btn_Resize->Tag(), tag);
}

}  // namespace
