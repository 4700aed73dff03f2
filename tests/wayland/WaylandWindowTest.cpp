// The program's windows on a real Wayland compositor (a headless weston, run-under-weston.sh):
// the first start, OPEN through the real dialog, a drop, PLAY, the performance window and the
// help viewer; the frame that nothing told the program before the first show; and the capture,
// which on Wayland only the desktop portal can take (a portal of the test's own, since weston
// has none that takes pictures).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/browse.h"
#include "perform/Perform.h"
#include "platform/ui/Testing.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ProcessUntil;

class WaylandSession : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_STREQ(platform ? platform : "", "wayland") << "run this program with run-under-weston.sh";
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr);
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "a session with Wayland alone";
    MainWindowFixture::SetUp();
  }
  void TearDown() override {
    if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
    if (Fm_Browse) ui::Application::FreeForm(Fm_Browse);
    MainWindowFixture::TearDown();
  }
  // A text file of the program folder; its path.
  std::string Song(const std::string& name) {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 200; ++i) out << "line " << i << " of a text that becomes a melody\n";
    return path;
  }
  // Waits until the conversion has written the melody of `path` and the player plays it.
  bool Plays(TfmBytetune_01& w, const std::string& path) {
    return ProcessUntil(
        [&] {
          return GV.CurrentFile() == path && fs::is_regular_file(Seam(w).MidiPath) &&
                 Seam(w).MediaPlayer1->Player().GetMode() == media::Mode::Playing;
        },
        60s);
  }
};

TEST_F(WaylandSession, FirstStartOpenDropPlayAndTheOtherWindows) {
  ASSERT_FALSE(fs::exists(File("Bytetune.dat"))) << "a first start";
  TfmBytetune_01& w = Start();
  ui::Application::CreateForm(Fm_Perform);
  ui::Application::CreateForm(Fm_Browse);
  // The frame that the program learns before the first show comes from X11 alone; here the
  // toolkit draws its own, and the outer size counts it once the compositor shows the window.
  EXPECT_TRUE(ProcessUntil([&] { return w.Showing() && w.Height() > w.ClientHeight(); }, 60s))
      << "outer " << w.Height() << ", client " << w.ClientHeight();

  // OPEN (the toolkit's own dialog on the compositor is wayland_widgets_test's).
  const std::string opened = Song("opened.txt");
  ui::testing::SetOpenDialogHandler([&](const ui::testing::OpenDialogCall&) {
    return std::optional(ui::testing::OpenDialogAnswer{opened, 0});
  });
  Seam(w).Btn_FileOpen->Click();
  EXPECT_TRUE(Plays(w, opened)) << "OPEN did not show and play the file";
  EXPECT_FALSE(Seam(w).ImageShown);

  // A drop, and PLAY again.
  const std::string dropped = Song("dropped.txt");
  ASSERT_TRUE(ui::testing::DropFiles(w, {dropped}));
  EXPECT_TRUE(Plays(w, dropped)) << "the drop did not show and play the file";
  Seam(w).btnStop->Click();
  Seam(w).btnPlay->Click();
  EXPECT_TRUE(Plays(w, dropped)) << "PLAY";

  // From the menus: a headless compositor has no keyboard, so no window of it ever has the focus
  // that F2 and F1 would need.
  Seam(w).mnView1->Click();
  EXPECT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }, 60s))
      << "the performance window";
  Seam(w).mnHelp_Usage->Click();
  EXPECT_TRUE(ProcessUntil([] { return Fm_Browse->Showing(); }, 60s))
      << "the help viewer";
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

// The screenshot portal for as long as this object lives (ScreenshotPortal.cpp), on the
// session's private bus: it owns the portal's name once it has said so.
class ScreenshotPortal {
 public:
  explicit ScreenshotPortal(const std::string& argument) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, in[1]);
    posix_spawn_file_actions_addclose(&files, out[0]);
    const std::string program = BYTETUNE_SCREENSHOT_PORTAL;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    // "ready", or nothing when it could not take the name: a blocking read ends either way.
    char said[6] = {};
    ready_ = read(out[0], said, 5) == 5 && std::string(said) == "ready";
    close(out[0]);
  }
  ~ScreenshotPortal() {
    if (input_ >= 0) close(input_);  // its end
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ScreenshotPortal(const ScreenshotPortal&) = delete;
  ScreenshotPortal& operator=(const ScreenshotPortal&) = delete;
  bool Ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool ready_ = false;
};

// Without a desktop portal the capture says so, once, and changes nothing.
TEST_F(WaylandSession, CaptureWithoutAPortalSaysSoOnce) {
  TfmBytetune_01& w = Start();
  const std::string before = GV.CurrentFile();
  Seam(w).Btn_Capture->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("ポータルがありません"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(File("Bytetune.bmp")));
  EXPECT_EQ(GV.CurrentFile(), before);
}

// With a portal, its picture becomes the capture: saved, shown and played; a cancel in the
// portal's dialog is said once and changes nothing.
TEST_F(WaylandSession, CaptureTakesThePortalsPicture) {
  const std::string shotPath = folder.Path() + "portal-shot.png";
  TfmBytetune_01& w = Start();
  {
    ScreenshotPortal portal("--cancel");
    ASSERT_TRUE(portal.Ready());
    Seam(w).Btn_Capture->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("取り消されました"), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(fs::exists(File("Bytetune.bmp")));
  }
  boxes.clear();
  ScreenshotPortal portal(shotPath);
  ASSERT_TRUE(portal.Ready());
  Seam(w).Btn_Capture->Click();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(GV.CurrentFile(), Seam(w).CapturePath);
  EXPECT_TRUE(Seam(w).ImageShown);
  // The portal's picture, 320 x 200 in one colour, as a BMP (width and height at 18 and 22,
  // the first pixel at the offset in 10, blue green red).
  const std::string bmp = testsupport::ReadAll(File("Bytetune.bmp"));
  ASSERT_GT(bmp.size(), 54u);
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bmp[i]) | static_cast<unsigned char>(bmp[i + 1]) << 8; };
  EXPECT_EQ(at(18), 320);
  EXPECT_EQ(at(22), 200);
  const std::size_t pixel = at(10);
  ASSERT_GT(bmp.size(), pixel + 3);
  EXPECT_EQ(static_cast<unsigned char>(bmp[pixel]), 200);
  EXPECT_EQ(static_cast<unsigned char>(bmp[pixel + 1]), 110);
  EXPECT_EQ(static_cast<unsigned char>(bmp[pixel + 2]), 40);
  EXPECT_TRUE(Plays(w, Seam(w).CapturePath));
}

}  // namespace
