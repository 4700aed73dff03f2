// Start-up, first show, closing and dropped files, through the real main window.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <tuple>

#include "platform/ui/Screen.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// Takes the main window through creation, first show, dropped files and closing, and checks its
// layout, its bounds and the block it saves. StoreBounds prepares the file that a start reads, and
// SavedBlock decodes the one that closing leaves behind. Start also shows the window, which is
// when saved bounds are applied or refused; Create stops before that. Loops over several starts
// empty GV and end each pass by freeing or closing the window, because GV and fmBytetune_01 are
// shared by all of them.
class StartUpTest : public testsupport::MainWindowFixture {
 protected:
  void StoreBounds(int top, int left, int width, int height) {
    const TYPE_SETTINGS s = testsupport::EarlierRunSettings(folder.Path(), top, left, width, height);
    testsupport::WriteSettingsFile(folder.Path(), s);
  }
  TYPE_SETTINGS SavedBlock() const {
    const std::string bytes = testsupport::ReadAll(File("Bytetune.dat"));
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; a
    // wrong size is reported and decoding goes on.
    EXPECT_EQ(bytes.size(), kSettingsFileSize);
    return testsupport::SettingsOfFile(bytes);
  }
};

TEST_F(StartUpTest, AFirstStartOpensTheDesignedWindowWithTheDefaults) {
  TfmBytetune_01& w = Start();
  EXPECT_EQ(w.Caption(), "バイトチューン  Ver 1.3"_sj);
  EXPECT_EQ(w.Color(), 0x5F5F5Fu);
  EXPECT_EQ(w.Left(), 337);
  EXPECT_EQ(w.Top(), 189);
  EXPECT_TRUE(Seam(w).mnMethod_Zentai->Checked());
  EXPECT_TRUE(Seam(w).mnOnkai_File->Checked());
  EXPECT_TRUE(Seam(w).mnRzm_File->Checked());
  EXPECT_TRUE(Seam(w).mnTone_File->Checked());
  EXPECT_EQ(text::Trim(Seam(w).edtTitle->Text()), "") << "a blank title line";
  EXPECT_FALSE(Seam(w).RichEdit1->Visible());
  EXPECT_TRUE(Seam(w).Image1->Picture().Empty());
  EXPECT_TRUE(Seam(w).FitImage);
  EXPECT_FALSE(Seam(w).ImageShown);
  EXPECT_FALSE(Seam(w).FirstShow);
  EXPECT_EQ(Seam(w).SettingsPath, text::FromUtf8(File("Bytetune.dat")));
  EXPECT_EQ(Seam(w).MidiPath, text::FromUtf8(File("Bytetune.mid")));
  EXPECT_EQ(Seam(w).CapturePath, text::FromUtf8(File("Bytetune.bmp")));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StartUpTest, TheZoomListHoldsTheEvenPercentagesAndSelects100) {
  TfmBytetune_01& w = Create();
  // Entry i reads 50 + 2 × i percent, so 50 to 200 gives 150 / 2 + 1 = 76 entries, and entry 25 is
  // 100 %.
  ASSERT_EQ(Seam(w).cmbScale->Count(), 76);
  EXPECT_EQ(Seam(w).cmbScale->Item(0), " 50 %");
  EXPECT_EQ(Seam(w).cmbScale->Item(25), " 100 %");
  EXPECT_EQ(Seam(w).cmbScale->Item(75), " 200 %");
  EXPECT_EQ(Seam(w).DefaultZoomIndex, 25);
  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), 25);
}

TEST_F(StartUpTest, SavedBoundsAreRestoredOnlyWhenTopAndLeftLieOnTheScreen) {
  struct Case {
    int top, left;
    bool restored;
  };
  const int h = ui::Screen::Height(), wd = ui::Screen::Width();
  // Top must lie from 1 to the screen height less 1, and left likewise within the width. Zero is
  // refused on either axis, while the last pixel, h - 1 and wd - 1, is still accepted even though
  // nearly all of the window is then off the screen.
  for (const Case c : {Case{120, 100, true}, Case{1, 1, true}, Case{0, 100, false}, Case{100, 0, false},
                       Case{h, 100, false}, Case{100, wd, false}, Case{h - 1, wd - 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left);
    GV = TYPE_GV{};
    StoreBounds(c.top, c.left, wd + 50, 300);  // larger than the screen: restored as saved
    TfmBytetune_01& w = Start();
    if (c.restored) {
      EXPECT_EQ(w.Top(), c.top);
      EXPECT_EQ(w.Left(), c.left);
      EXPECT_EQ(w.Width(), wd + 50);
      EXPECT_EQ(w.Height(), 300);
    } else {
      // The designed position, the same as at a first start without a settings file.
      EXPECT_EQ(w.Top(), 189);
      EXPECT_EQ(w.Left(), 337);
    }
    ui::Application::FreeForm(fmBytetune_01);
  }
}

// Sizes that cannot be a window (nothing to close it by, or gigabytes of pixels) are taken as no
// saved bounds: the window opens as at a first start, closes, and the other settings stay.
TEST_F(StartUpTest, SavedSizesThatCannotBeAWindowGiveTheFirstStartLayout) {
  const int wd = ui::Screen::Width(), h = ui::Screen::Height();
  struct Case {
    int width, height;
    bool restored;
  };
  // The place 120, 100 is valid throughout, so the size alone decides. Twice the screen in each
  // direction is the largest size restored, and one pixel more is refused. One bad dimension is
  // enough to drop all four bounds: 500 wide does not save a height of 1.
  const Case cases[] = {
      {0, 300, false},       {-1, 300, false},          {1, 300, false},         {500, 0, false},
      {500, -1, false},      {500, 1, false},           {100000, 100000, false}, {2 * wd + 1, 300, false},
      {500, 2 * h + 1, false}, {2 * wd, 2 * h, true},   {500, 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    GV = TYPE_GV{};
    StoreBounds(120, 100, c.width, c.height);
    TfmBytetune_01& w = Start();
    EXPECT_TRUE(w.Showing());
    if (c.restored) {
      EXPECT_EQ(w.Left(), 100);
      EXPECT_EQ(w.Width(), c.width);
      EXPECT_EQ(w.Height(), c.height);
    } else {
      EXPECT_EQ(w.Left(), 337);
      EXPECT_EQ(w.Top(), 189);
      EXPECT_EQ(Seam(w).Btn_Resize->Tag(), 1) << "size mode 1";
      // 72 is the height of pnlTitle at 100 %, so the window opens 360 pixels high.
      EXPECT_EQ(w.Height(), 5 * 72);
    }
    Quit();
    EXPECT_EQ(fmBytetune_01, nullptr) << "the window closed";
    const TYPE_SETTINGS s = SavedBlock();
    EXPECT_EQ(s.ZoomIndex, 25);
    EXPECT_EQ(s.MethodIndex, 1);
    // Closing writes the bounds the window really had, so a refused top of 120 is replaced by 189
    // in the file.
    EXPECT_EQ(s.WindowTop, c.restored ? 120 : 189);
  }
}

TEST_F(StartUpTest, ASavedSizeJustBelowThePlayersIsNotRestored) {
  // Measured as the first show measures it, before the window is shown.
  TfmBytetune_01& probe = Create();
  // Copied into plain integers because probe refers to a window that the next line frees.
  const int playerWidth = probe.PlayerOuterWidth(), playerHeight = probe.PlayerOuterHeight();
  ui::Application::FreeForm(fmBytetune_01);
  // The player's outer size is the smallest one restored. Each failing case is one pixel short in
  // one direction and ample in the other, so each limit is tested by itself.
  for (const auto& [width, height, restored] : {std::tuple{playerWidth, playerHeight, true},
                                                std::tuple{playerWidth - 1, 400, false},
                                                std::tuple{500, playerHeight - 1, false}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    GV = TYPE_GV{};
    StoreBounds(120, 100, width, height);
    TfmBytetune_01& w = Start();
    EXPECT_EQ(w.Left(), restored ? 100 : 337);
    Quit();
  }
}

TEST_F(StartUpTest, ClosingWritesTheWindowsBoundsAndTheSavedFlag) {
  TfmBytetune_01& w = Start();
  // Four different numbers, so two fields swapped in the saved block would be noticed.
  w.SetLeft(50);
  w.SetTop(60);
  w.SetWidth(600);
  w.SetHeight(350);
  Seam(w).mnExit1->Click();
  // The window is freed from the message loop, so the global becomes null only after this call,
  // and w must not be used from here on.
  ui::Application::ProcessMessages();
  EXPECT_EQ(fmBytetune_01, nullptr);
  const TYPE_SETTINGS s = SavedBlock();
  EXPECT_EQ(s.SavedFlag, 1);
  EXPECT_EQ(s.WindowTop, 60);
  EXPECT_EQ(s.WindowLeft, 50);
  EXPECT_EQ(s.WindowWidth, 600);
  EXPECT_EQ(s.WindowHeight, 350);
  EXPECT_EQ(s.ZoomIndex, 25);
  EXPECT_EQ(s.MethodIndex, 1);
}

TEST_F(StartUpTest, ClosingWhileMaximisedKeepsTheBoundsReadAtStartUp) {
  struct Case {
    int top;  // 0: no saved bounds
  };
  for (const Case c : {Case{150}, Case{0}}) {
    SCOPED_TRACE(c.top);
    GV = TYPE_GV{};
    if (c.top)
      StoreBounds(c.top, 110, 500, 400);
    else
      std::remove(File("Bytetune.dat").c_str());
    Start().SetWindowState(ui::WindowState::Maximized);
    // Without this check the first case would prove nothing: a window left in its normal state
    // would save the same 150, 110, 500 and 400.
    ASSERT_EQ(fmBytetune_01->WindowState(), ui::WindowState::Maximized);
    Quit();
    const TYPE_SETTINGS s = SavedBlock();
    // The maximised bounds are not written. With nothing read at start-up the fields stay -1
    // although SavedFlag becomes 1, so the flag alone does not mean that there are bounds to
    // restore.
    EXPECT_EQ(s.WindowTop, c.top ? c.top : -1);
    EXPECT_EQ(s.WindowLeft, c.top ? 110 : -1);
    EXPECT_EQ(s.WindowWidth, c.top ? 500 : -1);
    EXPECT_EQ(s.WindowHeight, c.top ? 400 : -1);
    EXPECT_EQ(s.SavedFlag, 1);
  }
}

TEST_F(StartUpTest, AFailedStepOfFormCreateIsReportedAndTheWindowStillComesUp) {
  // A socket where the settings file should be: it exists but cannot be opened.
  const std::string path = File("Bytetune.dat");
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  // Binding creates the socket's entry in the folder. It stays on disk after the descriptor is
  // closed, so the window finds it at start-up.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  close(fd);

  TfmBytetune_01& w = Start();
  // Exactly one box: the failed step is reported once, and the steps after it add no errors of
  // their own.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Bytetune.dat"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  EXPECT_TRUE(w.Showing());
  EXPECT_EQ(w.Caption(), "バイトチューン  Ver 1.3"_sj) << "the steps before the failure ran";
  EXPECT_EQ(Seam(w).EnabledScaleCount, 5) << "the steps after it ran too";
  EXPECT_EQ(w.Left(), 337);
}

TEST_F(StartUpTest, ADropMakesTheFirstPathTheCurrentFileWhole) {
  TfmBytetune_01& w = Start();
  const std::string first = folder.Write("音階.dat", "x");
  const std::string second = folder.Write("b.txt", "y");
  EXPECT_TRUE(ui::testing::DropFiles(w, {first, second}));
  // The path is kept twice: CurrentFilePath holds the UTF-8 form as dropped, CurrentFile() the
  // converted one. The stored length counts the converted form, in which the two kanji take 4
  // bytes instead of 6.
  EXPECT_EQ(GV.CurrentFilePath, first);
  EXPECT_EQ(GV.CurrentFile(), text::FromUtf8(first));
  EXPECT_EQ(GV.SettingsBlock.CurrentFileLength, text::FromUtf8(first).size());

  // A path the settings field cannot hold whole is kept in full and not stored.
  const std::string longName = "/" + std::string(300, 'n');
  EXPECT_TRUE(ui::testing::DropFiles(w, {longName}));
  EXPECT_EQ(GV.CurrentFilePath, longName);
  EXPECT_EQ(GV.CurrentFile(), longName);
  // The length left by the earlier drop must go back to 0, or the settings would still name that
  // file.
  EXPECT_EQ(GV.SettingsBlock.CurrentFileLength, 0);
}

TEST_F(StartUpTest, ADroppedNameWithoutAShiftJisFormIsTakenAndShownWithQuestionMarks) {
  TfmBytetune_01& w = Start();
  const std::string path = folder.Write("café.txt", "x");
  EXPECT_TRUE(ui::testing::DropFiles(w, {path, "/tmp/ok.txt"}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(GV.CurrentFilePath, path);
  // The é is two bytes in UTF-8 but becomes a single question mark. Only CurrentFilePath still
  // names the real file, so work on the file itself has to go through that one.
  EXPECT_EQ(GV.CurrentFile(), text::FromUtf8(folder.Path() + "caf?.txt"));
  EXPECT_EQ(GV.SettingsBlock.CurrentFileLength, 0) << "a name with a \"?\" put in is not stored";
}

TEST_F(StartUpTest, ClosingStopsTakingDrops) {
  TfmBytetune_01& w = Start();
  w.SetWindowState(ui::WindowState::Normal);
  ui::testing::SetMessageBoxHandler([](const ui::testing::MessageBoxCall&) { return ui::IDOK; });
  w.Close();  // frees the window from the message loop; until then it is hidden
  // Has to come between Close and ProcessMessages, while the hidden window still exists and can be
  // asked.
  EXPECT_FALSE(ui::testing::DropFiles(w, {"/tmp/a"}));
  ui::Application::ProcessMessages();
}

TEST_F(StartUpTest, TheDesignedLayoutAt100Percent) {
  TfmBytetune_01& w = Start();
  // The 60 designed components; what the program adds beyond the design comes after them.
  EXPECT_GE(w.ComponentCount(), 60);
  // Components are looked up by index, so one inserted among the first 60 would shift those after
  // it; additions belong behind index 59.
  EXPECT_EQ(w.Component(0), Seam(w).pnlBase);
  EXPECT_EQ(w.Component(21), Seam(w).MediaPlayer1);
  EXPECT_EQ(w.Component(22), Seam(w).MainMenu1);
  EXPECT_EQ(w.Component(59), Seam(w).OpenDialog1);

  EXPECT_EQ(Seam(w).pnlBase->Bounds(), (ui::Rect{0, 0, w.ClientWidth(), w.ClientHeight()}));
  // A Rect holds left, top, width and height. The title panel keeps one pixel free on the left,
  // top and right, and ends at 1 + 72 = 73, where the scroll box begins.
  EXPECT_EQ(Seam(w).pnlTitle->Bounds(), (ui::Rect{1, 1, w.ClientWidth() - 2, 72}));
  EXPECT_EQ(Seam(w).pnlPlayer->Left(), 6);
  EXPECT_EQ(Seam(w).pnlPlayer->Top(), 6);
  // One pixel of edge and a five-pixel strip on each side of the title panel's width, W - 2, leave
  // W - 2 - 12 = W - 14 for the player.
  EXPECT_EQ(Seam(w).pnlPlayer->Width(), w.ClientWidth() - 14);
  EXPECT_EQ(Seam(w).pnlPlayer->Height(), 60);
  EXPECT_EQ(Seam(w).pnlPlayerTop->Bounds(), (ui::Rect{1, 1, w.ClientWidth() - 4, 5}));
  // The player spans 6 to 66, so the bottom strip starts at 66 and ends at 71, one pixel short of
  // the panel's 72.
  EXPECT_EQ(Seam(w).pnlPlayerBottom->Bounds(), (ui::Rect{1, 66, w.ClientWidth() - 4, 5}));
  EXPECT_EQ(Seam(w).pnlPlayerLeft->Bounds(), (ui::Rect{1, 6, 5, 60}));
  EXPECT_EQ(Seam(w).edtTitle->Bounds(), (ui::Rect{2, 2, Seam(w).pnlPlayer->Width() - 4, 23}));
  // From 73 the height H - 74 reaches H - 1, which leaves one pixel free at the bottom as well.
  EXPECT_EQ(Seam(w).ScrollBox1->Bounds(), (ui::Rect{1, 73, w.ClientWidth() - 2, w.ClientHeight() - 74}));
  Seam(w).RichEdit1->Show();  // the text view fills the display area when shown
  EXPECT_EQ(Seam(w).RichEdit1->Bounds(), Seam(w).ScrollBox1->ClientRect());
  EXPECT_EQ(Seam(w).btnPlay->Bounds(), (ui::Rect{104, 32, 121, 20}));
  EXPECT_EQ(Seam(w).Btn_Resize->Bounds(), (ui::Rect{276, 32, 27, 20}));
  EXPECT_EQ(Seam(w).pnlPlayerOrg->Bounds(), (ui::Rect{1, 1, 344, 72}));
  EXPECT_EQ(Seam(w).Lab_Atr->Left(), 326);
  EXPECT_EQ(Seam(w).Lab_Atr->Font().FontColor, ui::colors::Navy);
  // These controls exist and keep working while hidden: cmbScale still holds the zoom entry that
  // other tests read. The list names the base type because the members differ in theirs.
  for (ui::Control* hidden :
       std::initializer_list<ui::Control*>{Seam(w).Label1, Seam(w).Btn_Capture, Seam(w).Edt_Debug, Seam(w).cmbScale})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  EXPECT_FALSE(Seam(w).mnOption->Visible());
  EXPECT_EQ(Seam(w).Label1->FontSize(), 9);
  EXPECT_EQ(Seam(w).btnPlay->Font().Name, "ＭＳ 明朝"_sj);
  EXPECT_EQ(w.FontSize(), 10);
  EXPECT_EQ(Seam(w).ScrollBox1->Color(), 0x5F5F5Fu);
  EXPECT_EQ(Seam(w).pnlPlayerRight->Color(), 0x5F5F5Fu);
  EXPECT_EQ(Seam(w).edtTitle->ScaleKind(), ui::ScaleKind::BoundsAndFont);
  EXPECT_EQ(Seam(w).Image1->ScaleKind(), ui::ScaleKind::BoundsOnly);
  EXPECT_EQ(Seam(w).mnExit1->ScaleKind(), ui::ScaleKind::None);
}

}  // namespace
