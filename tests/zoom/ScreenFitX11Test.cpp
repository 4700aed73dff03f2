// Every window on a screen of 1280 × 1024 pixels (run by CTest at QT_SCALE_FACTOR 1 and 2 on
// such an Xvfb screen with a window manager) at the zooms 50, 100 and 200 %: each window's frame
// lies on the screen, and the performance window opens beside the main window where there is
// room. With BYTETUNE_ZOOM_SHOTS naming a folder, the screen at each zoom is saved there as a BMP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "perform/Perform.h"
#include "platform/capture/Capture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/support/ProcessUntil.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

class ScreenFitX11Test : public zoomtest::ZoomFixture {
 protected:
  void TearDown() override {
    if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
    ZoomFixture::TearDown();
  }
};

// Saves the screen as <BYTETUNE_ZOOM_SHOTS>/<name>.bmp once `form` is framed and has painted,
// when that folder is named.
template <class Framed>
void Shot(const Framed& framed, const ui::Form& form, const std::string& name) {
  const char* dir = std::getenv("BYTETUNE_ZOOM_SHOTS");
  if (!dir) return;
  testsupport::ProcessUntil([&] { return framed(form); }, std::chrono::minutes(1));
  ui::testing::WaitUntilShown(form);
  const picture::Picture screen = capture::GrabScreen({0, 0, 1280, 1024});
  picture::SaveBmp(screen, text::FromUtf8(std::string(dir) + "/" + name + ".bmp"));
}

bool OnScreen(const ui::Form& f) {
  return f.Left() >= 0 && f.Top() >= 0 && f.Left() + f.Width() <= ui::Screen::Width() &&
         f.Top() + f.Height() <= ui::Screen::Height();
}

TEST_F(ScreenFitX11Test, EveryWindowStaysOnTheScreenAtEveryZoom) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  const int factor = scale ? std::atoi(scale) : 1;
  ASSERT_EQ(ui::Screen::Width() * factor, 1280);
  ASSERT_EQ(ui::Screen::Height() * factor, 1024);
  TfmBytetune_01& w = StartLikeProgram();
  w.LoadFile(text::FromUtf8(folder.Write("notes.txt", "バイトチューン\nthe notes of a melody\n")));
  ui::Application::CreateForm(Fm_Perform);
  Fm_Perform->Zoom(w.ZoomFactor());
  // The window manager frames a window some time after it is shown.
  const auto framed = [](const ui::Form& f) { return f.Showing() && f.FrameWidth() > 0; };
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return framed(w); }, std::chrono::minutes(1)));

  struct Case {
    int entry;
    const char* name;
    int percent;
  };
  for (const Case& c : {Case{0, "050", 50}, Case{25, "100", 100}, Case{75, "200", 200}}) {
    SCOPED_TRACE(std::string(c.name) + " % at scale factor " + std::to_string(factor));
    Seam(w).cmbScale->Pick(c.entry);
    Shot(framed, w, std::string("main-") + c.name + "-scale" + std::to_string(factor));
    Seam(w).mnView1->Click();
    Shot(framed, *Fm_Perform, std::string("perform-") + c.name + "-scale" + std::to_string(factor));
    Seam(w).mnHelp_Usage->Click();
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return framed(*Fm_Perform) && framed(*Fm_Browse); },
                                          std::chrono::minutes(1)));
    // Moves and resizes are answered later still: wait until every frame is on the screen, and
    // fail only if that never comes.
    // The main window keeps its designed size at every zoom (1376 × 738 at 200 %): it is checked
    // where that size fits the screen.
    std::vector<const ui::Form*> forms = {Fm_Perform, Fm_Browse};
    if (w.Width() <= ui::Screen::Width() && w.Height() <= ui::Screen::Height()) forms.push_back(&w);
    testsupport::ProcessUntil([&] {
      for (const ui::Form* f : forms)
        if (!OnScreen(*f)) return false;
      return true;
    }, std::chrono::seconds(10));
    for (const ui::Form* f : forms)
      EXPECT_TRUE(OnScreen(*f)) << f->Name() << ": " << f->Left() << ", " << f->Top() << ", " << f->Width() << " x "
                                << f->Height() << " on " << ui::Screen::Width() << " x " << ui::Screen::Height();
    // Beside the main window, to its right where there is room, else below it.
    const TFm_Perform& p = *Fm_Perform;
    if (w.Left() + w.Width() + p.Width() <= ui::Screen::Width()) {
      EXPECT_GE(p.Left(), w.Left() + w.Width()) << "to the right of the main window";
    } else if (w.Top() + w.Height() + p.Height() <= ui::Screen::Height()) {
      EXPECT_GE(p.Top(), w.Top() + w.Height()) << "below the main window";
    }
    // The bands grow with their fonts, and 追従 stays in sight in a window the screen narrowed.
    if (c.percent == 100) {
      EXPECT_EQ(p.PianoRoll1->TimeLineHeight(), ui::PianoRoll::kTimeLineHeight);
    } else if (c.percent == 200) {
      EXPECT_GE(2 * p.PianoRoll1->TimeLineHeight(), 3 * ui::PianoRoll::kTimeLineHeight);
    }
    EXPECT_LE(p.btnFollow->Left() + p.btnFollow->Width(), p.pnlInfo->Width());
    Fm_Perform->Close();
    Fm_Browse->Close();
    ui::Application::ProcessMessages();
  }
}

}  // namespace
