// The Cap button of the real main window on a real X server with a window manager that draws
// frames (run-under-xvfb.sh): what it saves, shows and plays, and what a failed save leaves.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/capture/Capture.h"
#include "platform/error/Error.h"
#include "platform/picture/Picture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

namespace fs = std::filesystem;


capture::Rect OuterRect(const ui::Form& form) {
  return {form.Left(), form.Top(), form.Left() + form.Width(), form.Top() + form.Height()};
}

// True when the window manager has framed the form and names it as the window in front.
bool InFront(const ui::Form& form) {
  try {
    return form.Width() > form.ClientWidth() && capture::ForegroundWindowRect() == OuterRect(form);
  } catch (const platform::CaptureError&) {
    return false;  // while windows change places no window may be in front
  }
}

// The picture as the program saves it: BMP bytes.
std::string BmpBytes(const picture::Picture& picture) {
  testsupport::TempDir dir;
  const std::string path = dir.Path() + "shot.bmp";
  picture::SaveBmp(picture, text::FromUtf8(path));
  return testsupport::ReadAll(path);
}

// What the screen shows in `rect`, as BMP bytes, once two looks 150 ms apart agree: the X
// server shows a window some time after it has been painted and framed.
std::string SteadyScreen(const capture::Rect& rect) {
  std::string before = BmpBytes(capture::GrabScreen(rect));
  for (int i = 0; i < 40; ++i) {
    ui::testing::Wait(150);
    std::string now = BmpBytes(capture::GrabScreen(rect));
    if (now == before) return now;
    before = std::move(now);
  }
  ADD_FAILURE() << "the screen never stopped changing";
  return before;
}

std::int32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return static_cast<std::int32_t>(v);
}

// The names in a folder; empty when the folder is gone.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
  return names;
}

// A window of another program (xmessage) for as long as this object lives.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-geometry"), const_cast<char*>("+560+420"),
                    const_cast<char*>("another program"), nullptr};
    if (posix_spawnp(&pid_, "xmessage", &quiet, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
    EXPECT_GT(pid_, 0) << "xmessage (x11-utils) could not be started";
  }
  ~OtherProgramWindow() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

 private:
  pid_t pid_ = -1;
};

class CaptureClickTest : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_STREQ(platform ? platform : "", "xcb") << "run this program with run-under-xvfb.sh";
    MainWindowFixture::SetUp();
  }

  // Starts the main window and waits until the window manager has framed it and put it in front.
  TfmBytetune_01& StartInFront() {
    TfmBytetune_01& w = Start();
    WaitInFront(w);
    return w;
  }
  static void WaitInFront(ui::Form& form) {
    form.BringToFront();
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return InFront(form); })) << "the window manager never put the form in front";
  }

  // Clicks Cap and expects the capture file to hold `expected`, the screen as it was.
  void CaptureAndExpect(TfmBytetune_01& w, const std::string& expected) {
    Seam(w).Btn_Capture->Click();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_TRUE(fs::is_regular_file(File("Bytetune.bmp")));
    EXPECT_TRUE(testsupport::ReadAll(File("Bytetune.bmp")) == expected) << "the capture differs from the screen";
  }

  // A capture of `frame` is the current file, shown as a picture, and plays.
  void ExpectCaptureShownAndPlayed(TfmBytetune_01& w, const capture::Rect& frame) {
    EXPECT_EQ(GV.CurrentFile(), Seam(w).CapturePath);
    EXPECT_TRUE(Seam(w).ImageShown);
    EXPECT_TRUE(Seam(w).Image1->Visible());
    EXPECT_FALSE(Seam(w).RichEdit1->Visible());
    EXPECT_EQ(Seam(w).Image1->Picture().Width(), frame.Width());
    EXPECT_EQ(Seam(w).Image1->Picture().Height(), frame.Height());
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().FileName(), Seam(w).MidiPath);
    EXPECT_EQ(text::ToUtf8(Seam(w).edtTitle->Text()), " [Play] Bytetune.bmp --- " + folder.Path());
  }
};

TEST_F(CaptureClickTest, TheMainWindowInFrontIsSavedWithItsFrameShownPlayedAndRemembered) {
  TfmBytetune_01& w = StartInFront();
  const std::string screen = SteadyScreen(OuterRect(w));
  CaptureAndExpect(w, screen);

  // As large as the outer rectangle, title bar and border included.
  const std::string bmp = testsupport::ReadAll(File("Bytetune.bmp"));
  EXPECT_EQ(LittleEndian32(bmp, 18), w.Width());
  EXPECT_EQ(LittleEndian32(bmp, 22), w.Height());
  EXPECT_GT(w.Width(), w.ClientWidth()) << "the window manager's border is part of the picture";
  ExpectCaptureShownAndPlayed(w, OuterRect(w));

  // The settings written at the end name the capture as the file to show at the next start.
  Quit();
  const std::string settings = testsupport::ReadAll(File("Bytetune.dat"));
  ASSERT_EQ(settings.size(), kSettingsFileSize);
  EXPECT_EQ(settings.substr(49, static_cast<unsigned char>(settings[48])), folder.Path() + "Bytetune.bmp");
}

TEST_F(CaptureClickTest, ASecondCaptureReplacesTheFirst) {
  TfmBytetune_01& w = StartInFront();
  CaptureAndExpect(w, SteadyScreen(OuterRect(w)));
  const std::string first = testsupport::ReadAll(File("Bytetune.bmp"));

  // The window now shows the first capture, so the second one differs from it.
  WaitInFront(w);
  const std::string screen = SteadyScreen(OuterRect(w));
  EXPECT_NE(screen, first);
  CaptureAndExpect(w, screen);
  ExpectCaptureShownAndPlayed(w, OuterRect(w));
  EXPECT_EQ(Listing(folder.Path()), (std::set<std::string>{"Bytetune.bmp", "Bytetune.mid"}));
}

TEST_F(CaptureClickTest, AWindowBroughtToTheFrontDuringTheWaitIsTheOneCaptured) {
  TfmBytetune_01& w = StartInFront();
  const capture::Rect mainWindow = OuterRect(w);
  // Another program's window appears while the click waits; the window manager puts it in
  // front, as when the user brings a window forward.
  OtherProgramWindow other;
  Seam(w).Btn_Capture->Click();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;

  const capture::Rect front = capture::ForegroundWindowRect();
  ASSERT_NE(front, mainWindow) << "the other window did not come to the front within the wait";
  const std::string bmp = testsupport::ReadAll(File("Bytetune.bmp"));
  EXPECT_EQ(LittleEndian32(bmp, 18), front.Width());
  EXPECT_EQ(LittleEndian32(bmp, 22), front.Height());
  EXPECT_TRUE(bmp == BmpBytes(capture::GrabScreen(front))) << "the capture differs from the other window";
  ExpectCaptureShownAndPlayed(w, front);
}

// Ways in which the capture file cannot be written, though the screen can be read.
struct Unwritable {
  const char* name;
  std::function<void(const std::string& programFolder)> make;
};

class CaptureNotSavedTest : public CaptureClickTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(CaptureNotSavedTest, ReportsTheErrorAndKeepsFileViewAndPlayer) {
  TfmBytetune_01& w = StartInFront();
  // The file shown and playing lies outside the program folder, so it outlives the folder.
  testsupport::TempDir elsewhere;
  const std::string tune = elsewhere.Write("tune.bin", std::string(600, '\x5a'));
  ASSERT_TRUE(ui::testing::DropFiles(w, {tune}));
  ui::Application::ProcessMessages();
  ASSERT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  ASSERT_TRUE(boxes.empty());
  const text::String title = Seam(w).edtTitle->Text();
  const std::string dump = Seam(w).RichEdit1->TextUtf8();

  GetParam().make(folder.Path());
  const std::set<std::string> before = Listing(folder.Path());
  Seam(w).Btn_Capture->Click();

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(folder.Path() + "Bytetune.bmp"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  EXPECT_EQ(Listing(folder.Path()), before) << "no part of a capture file is left behind";
  EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), tune);
  EXPECT_EQ(Seam(w).edtTitle->Text(), title);
  EXPECT_TRUE(Seam(w).RichEdit1->Visible());
  EXPECT_EQ(Seam(w).RichEdit1->TextUtf8(), dump);
  EXPECT_FALSE(Seam(w).Image1->Visible());
  EXPECT_FALSE(Seam(w).ImageShown);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
}

INSTANTIATE_TEST_SUITE_P(
    Unwritable, CaptureNotSavedTest,
    ::testing::Values(
        Unwritable{"ProgramFolderGone", [](const std::string& dir) { fs::remove_all(dir); }},
        Unwritable{"FolderInTheWay", [](const std::string& dir) { fs::create_directory(dir + "Bytetune.bmp"); }}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

}  // namespace
