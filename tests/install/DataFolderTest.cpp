// Where the three files of the program go: beside the program when its folder is writable,
// else in the user's data folder, on a real X server (the Cap button reads the screen).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/capture/Capture.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "tests/hostile/MachineFaults.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the earlier value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_) setenv(name_, previous_->c_str(), 1); else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

std::string WithoutSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

class DataFolderTest : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    setenv("XDG_DATA_HOME", WithoutSlash(xdg.Path()).c_str(), 1);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    unsetenv("XDG_DATA_HOME");
  }

  std::string UserFile(const std::string& name) const { return xdg.Path() + "bytetune/" + name; }

  // Waits until the window manager has framed the main window and put it in front, so that
  // the Cap button has a window to take.
  static void BringInFront(ui::Form& form) {
    form.BringToFront();
    auto inFront = [&] {
      try {
        const capture::Rect r = capture::ForegroundWindowRect();
        return form.Width() > form.ClientWidth() && r.left == form.Left() && r.top == form.Top();
      } catch (const platform::CaptureError&) {
        return false;
      }
    };
    testsupport::ProcessUntil(inFront, std::chrono::seconds(10));
  }

  testsupport::TempDir xdg;
};

TEST_F(DataFolderTest, AReadOnlyProgramFolderKeepsTheThreeFilesInTheUsersDataFolder) {
  const hostile::ReadOnlyFolder readOnly(folder.Path());
  if (!readOnly.Made()) GTEST_SKIP() << "no read-only bind mount of the program folder here: " << readOnly.Why();

  TfmBytetune_01& w = Start();
  EXPECT_EQ(text::ToUtf8(Seam(w).SettingsPath), UserFile("Bytetune.dat"));
  EXPECT_EQ(text::ToUtf8(Seam(w).MidiPath), UserFile("Bytetune.mid"));
  EXPECT_EQ(text::ToUtf8(Seam(w).CapturePath), UserFile("Bytetune.bmp"));
  EXPECT_EQ(fs::status(xdg.Path() + "bytetune").permissions(), fs::perms::owner_all) << "private to the user";

  // The capture is saved, shown and played: the picture and the melody are written.
  BringInFront(w);
  Seam(w).Btn_Capture->Click();
  ASSERT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_TRUE(fs::is_regular_file(UserFile("Bytetune.bmp")));
  EXPECT_GT(fs::file_size(UserFile("Bytetune.mid")), 0u);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);

  Quit();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  ASSERT_EQ(fmBytetune_01, nullptr) << "the first close ends the program";
  const std::string bytes = testsupport::ReadAll(UserFile("Bytetune.dat"));
  ASSERT_EQ(bytes.size(), kSettingsFileSize);
  const TYPE_SETTINGS saved = testsupport::SettingsOfFile(bytes);
  const files::Stamp stamp = files::FolderCreationTime(text::FromUtf8(xdg.Path() + "bytetune"));
  EXPECT_EQ(saved.FolderTimeLow, stamp.low) << "the settings belong to the folder that holds them";
  EXPECT_EQ(saved.FolderTimeHigh, stamp.high);
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "nothing is written beside the program";

  // The next start from the same folder takes the settings back: the capture is the last file.
  GV = TYPE_GV{};
  TfmBytetune_01& again = Start();
  EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), UserFile("Bytetune.bmp"));
  EXPECT_TRUE(Seam(again).ImageShown);
}

TEST_F(DataFolderTest, AWritableProgramFolderKeepsItsFiles) {
  TfmBytetune_01& w = Create();
  EXPECT_EQ(text::ToUtf8(Seam(w).MidiPath), folder.Path() + "Bytetune.mid");
  EXPECT_EQ(text::ToUtf8(Seam(w).SettingsPath), folder.Path() + "Bytetune.dat");
  EXPECT_EQ(text::ToUtf8(Seam(w).CapturePath), folder.Path() + "Bytetune.bmp");
  EXPECT_FALSE(fs::exists(xdg.Path() + "bytetune")) << "no folder is made that is not used";
}

// The user's data folder by the base directory rules: a relative XDG_DATA_HOME is ignored, as
// is an unset one, and the home folder's .local/share is taken, made with its parents.
TEST_F(DataFolderTest, WithoutAnAbsoluteXdgDataHomeTheHomeFoldersLocalShareIsUsed) {
  const hostile::ReadOnlyFolder readOnly(folder.Path());
  if (!readOnly.Made()) GTEST_SKIP() << "no read-only bind mount of the program folder here: " << readOnly.Why();
  testsupport::TempDir home;
  const ScopedEnv homeEnv("HOME", WithoutSlash(home.Path()));
  for (const std::optional<std::string>& xdgValue : {std::optional<std::string>{}, std::optional<std::string>{"relative/data"}}) {
    SCOPED_TRACE(xdgValue ? "XDG_DATA_HOME=" + *xdgValue : "XDG_DATA_HOME unset");
    const ScopedEnv xdgEnv("XDG_DATA_HOME", xdgValue);
    TfmBytetune_01& w = Create();
    EXPECT_EQ(text::ToUtf8(Seam(w).MidiPath), home.Path() + ".local/share/bytetune/Bytetune.mid");
    EXPECT_TRUE(fs::is_directory(home.Path() + ".local/share/bytetune"));
    ui::Application::FreeForm(fmBytetune_01);
  }
}

// A data folder that another could read, replace or send elsewhere is not used: one message
// names it, the program folder is kept (its files then say they cannot be written), and
// nothing is written through it. A second window of the run says it no more.
TEST_F(DataFolderTest, AFolderThatIsNotTheUsersOwnIsRefusedWithOneMessage) {
  const hostile::ReadOnlyFolder readOnly(folder.Path());
  if (!readOnly.Made()) GTEST_SKIP() << "no read-only bind mount of the program folder here: " << readOnly.Why();
  testsupport::TempDir elsewhere;
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> plant;
    const char* why;
  } cases[] = {
      {"a link to another folder", [&](const std::string& f) { fs::create_directory_symlink(elsewhere.Path(), f); }, "リンクです。"},
      {"open to others", [](const std::string& f) {
         fs::create_directory(f);
         fs::permissions(f, fs::perms(0755));
       }, "ほかのユーザーも開けるフォルダーです。"},
      {"another user's", [](const std::string& f) {
         fs::create_directory(f);
         fs::permissions(f, fs::perms::owner_all);
         ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
       }, "ほかのユーザーのフォルダーです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only root can give a folder away.
    if (std::string_view(c.name) == "another user's" && geteuid() != 0) continue;
    testsupport::TempDir xdgHome;
    const ScopedEnv xdgEnv("XDG_DATA_HOME", WithoutSlash(xdgHome.Path()));
    const std::string refused = xdgHome.Path() + "bytetune";
    c.plant(refused);
    boxes.clear();
    for (int window = 0; window < 2; ++window) {
      TfmBytetune_01& w = Create();
      EXPECT_EQ(text::ToUtf8(Seam(w).MidiPath), folder.Path() + "Bytetune.mid");
      EXPECT_EQ(text::ToUtf8(Seam(w).SettingsPath), folder.Path() + "Bytetune.dat");
      ui::Application::FreeForm(fmBytetune_01);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "フォルダー \"" + refused + "\" は使えません。" + c.why);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << "nothing written through the link";
  }
}

}  // namespace
