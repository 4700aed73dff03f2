// The desktop's media controls as the desktop uses them: gdbus on the session bus of
// dbus-run-session reads the properties and calls the methods of the running main window.
// NoBus runs without a session bus, where the program runs as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "platform/ui/Testing.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

using namespace std::chrono_literals;

// Runs a shell command on a thread of its own while the window handles its messages (the
// window answers the bus on the UI thread); its output.
std::string Run(const std::string& command) {
  auto output = std::async(std::launch::async, [command] {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  });
  while (output.wait_for(1ms) != std::future_status::ready) ui::Application::ProcessMessages();
  return output.get();
}

// gdbus prints text as UTF-8 only in a UTF-8 locale (in a C locale non-ASCII becomes "?").
const std::string kCall =
    "LC_ALL=C.UTF-8 gdbus call --session --dest org.mpris.MediaPlayer2.bytetune --object-path /org/mpris/MediaPlayer2 ";

std::string Property(const std::string& name, const std::string& interface = "org.mpris.MediaPlayer2.Player") {
  return Run(kCall + "--method org.freedesktop.DBus.Properties.Get " + interface + " " + name);
}
std::string Call(const std::string& method, const std::string& args = "") {
  return Run(kCall + "--method org.mpris.MediaPlayer2.Player." + method + " " + args);
}

class MediaControls : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start().StartMediaControls();
  }
  void UseFile(const std::string& name, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 11 + i / 89) % 256);
    std::ofstream(File(name), std::ios::binary) << bytes;
    GV.SetCurrentFile(text::FromUtf8(File(name)));
  }
  media::Mode Mode() const { return Seam(*fmBytetune_01).MediaPlayer1->Player().GetMode(); }
};

TEST_F(MediaControls, PropertiesReadBackAndPlayStopWork) {
  ASSERT_NE(Seam(*fmBytetune_01).MediaControls1, nullptr);
  UseFile("tune.bin", 3000);
  EXPECT_EQ(Property("PlaybackStatus"), "(<'Stopped'>,)\n");
  EXPECT_EQ(Property("CanSeek"), "(<false>,)\n");
  EXPECT_EQ(Property("Identity", "org.mpris.MediaPlayer2"), "(<'Bytetune'>,)\n");

  EXPECT_EQ(Call("Play"), "()\n");
  ASSERT_EQ(Mode(), media::Mode::Playing);
  EXPECT_EQ(Property("PlaybackStatus"), "(<'Playing'>,)\n");
  EXPECT_EQ(Property("CanSeek"), "(<true>,)\n");
  const std::string metadata = Property("Metadata");
  EXPECT_NE(metadata.find("'xesam:title': <'tune.bin'>"), std::string::npos) << metadata;
  const long long micros = std::llround(Seam(*fmBytetune_01).MediaPlayer1->Player().Length() * 1e6);
  EXPECT_NE(metadata.find("'mpris:length': <int64 " + std::to_string(micros) + ">"), std::string::npos) << metadata;
  const std::string album = text::ToUtf8(Seam(*fmBytetune_01).Lab_Atr->Caption());
  ASSERT_FALSE(album.empty());
  EXPECT_NE(metadata.find("'xesam:album': <'" + album + "'>"), std::string::npos) << metadata;
  // Play while playing leaves the melody as it is.
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Seam(*fmBytetune_01).MediaPlayer1->Player().Position() > 0.2; }));
  Call("Play");
  EXPECT_GT(Seam(*fmBytetune_01).MediaPlayer1->Player().Position(), 0.2);

  EXPECT_EQ(Call("Stop"), "()\n");
  EXPECT_NE(Mode(), media::Mode::Playing);
  EXPECT_EQ(Property("PlaybackStatus"), "(<'Stopped'>,)\n");
  EXPECT_EQ(Call("PlayPause"), "()\n");
  EXPECT_EQ(Mode(), media::Mode::Playing);
  EXPECT_EQ(Call("PlayPause"), "()\n");
  EXPECT_NE(Mode(), media::Mode::Playing);
}

TEST_F(MediaControls, SeekAndSetPositionMoveTheMelody) {
  UseFile("tune.bin", 3000);
  Call("Play");
  ASSERT_EQ(Mode(), media::Mode::Playing);
  Call("SetPosition", "/org/mpris/MediaPlayer2/bytetune/melody 20000000");
  EXPECT_NEAR(Seam(*fmBytetune_01).MediaPlayer1->Player().Position(), 20.0, 0.3);
  Call("Seek", "-- -5000000");
  EXPECT_NEAR(Seam(*fmBytetune_01).MediaPlayer1->Player().Position(), 15.0, 0.4);
  const std::string position = Property("Position");
  const long long micros = std::stoll(position.substr(position.find("int64 ") + 6));
  EXPECT_NEAR(micros / 1e6, 15.0, 0.5);
  // Another track id is not the melody that plays: nothing moves.
  Call("SetPosition", "/org/other 1000000");
  EXPECT_GT(Seam(*fmBytetune_01).MediaPlayer1->Player().Position(), 10.0);
  // Past the end the melody stops.
  Call("Seek", "100000000000");
  EXPECT_NE(Mode(), media::Mode::Playing);
}

TEST_F(MediaControls, NoBusRunsAsBefore) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") &&
      std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")).find("nowhere") == std::string::npos)
    GTEST_SKIP() << "runs without a session bus";
  EXPECT_EQ(Seam(*fmBytetune_01).MediaControls1, nullptr);
  UseFile("tune.bin", 3000);
  Seam(*fmBytetune_01).btnPlay->Click();
  EXPECT_EQ(Mode(), media::Mode::Playing);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
