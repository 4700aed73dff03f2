// The desktop's media controls as the desktop uses them: gdbus on the session bus of
// dbus-run-session reads the properties and calls the methods of the running main window.
// NoBus runs without a session bus, where the program runs as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include "perform/Perform.h"
#include "tests/platform/media/SinkRecording.h"
#include "tests/platform/media/SoundServer.h"
#include "platform/ui/Testing.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

using namespace std::chrono_literals;

// Runs a shell command on a thread of its own while the window handles its messages (the
// window answers the bus on the UI thread); its output.
std::string RunCommand(const std::string& command) {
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
  return RunCommand(kCall + "--method org.freedesktop.DBus.Properties.Get " + interface + " " + name);
}
std::string Call(const std::string& method, const std::string& args = "") {
  return RunCommand(kCall + "--method org.mpris.MediaPlayer2.Player." + method + " " + args);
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

// playerctl as a desktop's panel uses it, with the performance window beside the main window.
class Playerctl : public MediaControls {
 protected:
  void SetUp() override {
    MediaControls::SetUp();
    ui::Application::CreateForm(Fm_Perform);
  }
  void TearDown() override {
    StopMonitor();
    MediaControls::TearDown();
    if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
  }
  static std::string Ctl(const std::string& command) {
    return RunCommand("LC_ALL=C.UTF-8 playerctl -p bytetune " + command);
  }
  media::Player& Player() const { return Seam(*fmBytetune_01).MediaPlayer1->Player(); }
  std::string Title() const { return text::ToUtf8(Seam(*fmBytetune_01).edtTitle->Text()); }
  // The key of the first note with a sound from note `index` on.
  static int SoundingKeyFrom(const perform::Score& score, int index) {
    while (score.Notes()[static_cast<std::size_t>(index)].Key == 0) ++index;
    return score.Notes()[static_cast<std::size_t>(index)].Key;
  }
  // Records the signals of the program's bus name in a file, from the moment this returns.
  void StartMonitor() {
    monitorFile_ = File("signals.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, monitorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"gdbus", "monitor", "--session", "--dest", "org.mpris.MediaPlayer2.bytetune", nullptr};
    ASSERT_EQ(posix_spawnp(&monitor_, "gdbus", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return Signals().find("is owned by") != std::string::npos; }, 60s));
  }
  std::string Signals() const {
    std::ifstream in(monitorFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void StopMonitor() {
    if (monitor_ <= 0) return;
    kill(monitor_, SIGTERM);
    waitpid(monitor_, nullptr, 0);
    monitor_ = -1;
  }

 private:
  pid_t monitor_ = -1;
  std::string monitorFile_;
};

// Pause holds the melody where it is, Play goes on with the next note; the title line keeps its
// playing form and the performance window says it is held; STOP ends it as before.
TEST_F(Playerctl, PauseAndPlayGoOnAtTheSameNote) {
  UseFile("tune.bin", 3000);
  Fm_Perform->ShowWindow();
  EXPECT_EQ(Ctl("play"), "");
  ASSERT_EQ(Mode(), media::Mode::Playing);
  const std::string playing = Title();
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Player().LastNoteOn().count >= 3; }, 60s));

  EXPECT_EQ(Ctl("pause"), "");
  ASSERT_EQ(Mode(), media::Mode::Paused);
  const double held = Player().Position();
  const std::uint64_t count = Player().LastNoteOn().count;
  EXPECT_EQ(Ctl("status"), "Paused\n");
  EXPECT_EQ(Title(), playing);
  EXPECT_EQ(Fm_Perform->lblPaused->Caption(), "一時停止中"_sj);
  EXPECT_EQ(Player().Position(), held);
  EXPECT_EQ(Player().LastNoteOn().count, count);

  const perform::Score& score = Fm_Perform->CurrentScore();
  const int expected = SoundingKeyFrom(score, score.NoteAt(held) + 1);
  EXPECT_EQ(Ctl("play"), "");
  EXPECT_EQ(Mode(), media::Mode::Playing);
  EXPECT_EQ(Fm_Perform->lblPaused->Caption(), "再生中"_sj);
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Player().LastNoteOn().count > count; }, 60s));
  EXPECT_EQ(Player().LastNoteOn().key, expected);
  EXPECT_EQ(Ctl("status"), "Playing\n");

  // Play/Pause twice: held, then on again.
  Ctl("play-pause");
  EXPECT_EQ(Mode(), media::Mode::Paused);
  Ctl("play-pause");
  EXPECT_EQ(Mode(), media::Mode::Playing);

  // STOP while held ends the melody.
  Ctl("pause");
  EXPECT_EQ(Ctl("stop"), "");
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_EQ(Ctl("status"), "Stopped\n");
  EXPECT_EQ(Fm_Perform->lblPaused->Caption(), "停止"_sj);
}

// Space in the performance window holds and resumes the melody as Pause and Play do.
TEST_F(Playerctl, SpaceInThePerformanceWindowPausesAndResumes) {
  UseFile("tune.bin", 3000);
  Seam(*fmBytetune_01).btnPlay->Click();
  Fm_Perform->ShowWindow();
  ui::Application::ProcessMessages();
  ui::testing::PressKey(*Fm_Perform, "Space");
  EXPECT_EQ(Mode(), media::Mode::Paused);
  EXPECT_EQ(Ctl("status"), "Paused\n");
  ui::testing::PressKey(*Fm_Perform, "Space");
  EXPECT_EQ(Mode(), media::Mode::Playing);
}

// A click in the roll moves the melody, and the desktop hears of it by Seeked.
TEST_F(Playerctl, AClickInTheRollIsSeekedOnTheBus) {
  UseFile("tune.bin", 3000);
  Seam(*fmBytetune_01).btnPlay->Click();
  Fm_Perform->ShowWindow();
  ui::Application::ProcessMessages();
  StartMonitor();
  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  roll.ScrollBy(10.0);
  ui::testing::Click(roll, roll.Width() / 2, roll.Height() / 2);
  const double position = Player().Position();
  ASSERT_GT(position, 5.0);
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Signals().find(".Seeked (int64 ") != std::string::npos; }, 60s))
      << Signals();
  const std::string signals = Signals();
  const long long micros = std::stoll(signals.substr(signals.find(".Seeked (int64 ") + 15));
  EXPECT_NEAR(micros / 1e6, position, 0.05);
}

// While paused the melody can be moved, from the bus and by a click in the roll: the held place
// moves, the desktop hears Seeked and reads the new Position, and Play resumes at the note there.
TEST_F(Playerctl, ASeekWhilePausedMovesTheHeldPlaceThatPlayResumesFrom) {
  UseFile("tune.bin", 3000);
  Fm_Perform->ShowWindow();
  EXPECT_EQ(Ctl("play"), "");
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Player().LastNoteOn().count >= 3; }, 60s));
  EXPECT_EQ(Ctl("pause"), "");
  ASSERT_EQ(Mode(), media::Mode::Paused);
  EXPECT_EQ(Property("CanSeek"), "(<true>,)\n");
  const std::uint64_t count = Player().LastNoteOn().count;

  StartMonitor();
  EXPECT_EQ(Ctl("position 20"), "");
  EXPECT_EQ(Mode(), media::Mode::Paused);
  EXPECT_NEAR(Player().Position(), 20.0, 0.05);
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Signals().find(".Seeked (int64 ") != std::string::npos; }, 60s))
      << Signals();
  std::string signals = Signals();
  EXPECT_NEAR(std::stoll(signals.substr(signals.find(".Seeked (int64 ") + 15)) / 1e6, 20.0, 0.05);
  const std::string position = Property("Position");
  EXPECT_NEAR(std::stoll(position.substr(position.find("int64 ") + 6)) / 1e6, 20.0, 0.05);
  EXPECT_EQ(Ctl("status"), "Paused\n");

  ui::PianoRoll& roll = *Fm_Perform->PianoRoll1;
  roll.ScrollBy(10.0);
  ui::testing::Click(roll, roll.Width() / 2, roll.Height() / 2);
  const double clicked = Player().Position();
  EXPECT_EQ(Mode(), media::Mode::Paused);
  ASSERT_GT(std::abs(clicked - 20.0), 0.1) << "the click moved the held place";
  ASSERT_TRUE(testsupport::ProcessUntil(
      [&] {
        signals = Signals();
        return signals.rfind(".Seeked (int64 ") != signals.find(".Seeked (int64 ");
      },
      60s))
      << signals;
  EXPECT_NEAR(std::stoll(signals.substr(signals.rfind(".Seeked (int64 ") + 15)) / 1e6, clicked, 0.01);
  EXPECT_EQ(Player().LastNoteOn().count, count) << "nothing sounds while held";

  // A click seeks to the start of the note under the pointer: that note sounds first.
  const perform::Score& score = Fm_Perform->CurrentScore();
  // The player tells its place in rendered frames, which may fall a hair before the note's start.
  const int expected = SoundingKeyFrom(score, score.NoteAt(clicked + 0.001));
  EXPECT_EQ(Ctl("play"), "");
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Player().LastNoteOn().count > count; }, 60s));
  EXPECT_EQ(Player().LastNoteOn().key, expected);
  EXPECT_GE(Player().Position(), clicked - 0.1);
}

// The desktop hears of the start and of the end of a melody when they happen, from the
// player's clock: nothing polls. STOP is told the same way.
TEST_F(Playerctl, TheStartAndTheEndAreToldWhenTheyHappen) {
  StartMonitor();
  Seam(*fmBytetune_01).mnMethod_First->Click();
  std::ofstream(File("short.bin"), std::ios::binary) << "\x30\x31\x32\x33";  // two short notes
  GV.SetCurrentFile(text::FromUtf8(File("short.bin")));
  Seam(*fmBytetune_01).btnPlay->Click();
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Signals().find("'Playing'") != std::string::npos; }, 60s))
      << Signals();
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Mode() == media::Mode::NotReady; }, 60s));
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Signals().find("'Stopped'") != std::string::npos; }, 60s))
      << Signals();
  EXPECT_EQ(Ctl("status"), "Stopped\n");
  // The melody stays the current track, at its start after its end.
  EXPECT_EQ(Ctl("metadata xesam:title"), "short.bin\n");
  EXPECT_EQ(Property("Position"), "(<int64 0>,)\n");
  EXPECT_EQ(Property("CanSeek"), "(<true>,)\n");

  UseFile("tune.bin", 3000);
  Seam(*fmBytetune_01).btnPlay->Click();
  ASSERT_EQ(Mode(), media::Mode::Playing);
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Player().Position() > 0.5; }, 60s));
  const std::size_t told = Signals().rfind("'Stopped'");
  Seam(*fmBytetune_01).btnStop->Click();
  ASSERT_TRUE(testsupport::ProcessUntil(
      [&] {
        const std::size_t last = Signals().rfind("'Stopped'");
        return last != std::string::npos && last > told;
      },
      60s))
      << Signals();
  // After STOP, where STOP left it, as the performance window shows it.
  EXPECT_EQ(Ctl("metadata xesam:title"), "tune.bin\n");
  const std::string position = Property("Position");
  EXPECT_GT(std::stoll(position.substr(position.find("int64 ") + 6)), 500'000) << position;
  EXPECT_NE(Ctl("metadata mpris:length"), "\n");
  // The melody can still be moved, as in the roll: it plays from the place asked for.
  EXPECT_EQ(Property("CanSeek"), "(<true>,)\n");
  const std::size_t seeked = Signals().rfind("Seeked");
  Ctl("position 5");
  EXPECT_EQ(Mode(), media::Mode::Playing);
  EXPECT_NEAR(Player().Position(), 5.0, 0.3);
  EXPECT_EQ(Ctl("status"), "Playing\n");
  ASSERT_TRUE(testsupport::ProcessUntil(
      [&] {
        const std::size_t last = Signals().rfind("Seeked");
        return last != std::string::npos && (seeked == std::string::npos || last > seeked);
      },
      60s))
      << Signals();
}

// The volume set from the bus moves the performance window's slider and the player's volume
// and is kept in the own settings file; the slider sets the bus's Volume; a start reads the file back,
// and a damaged one counts as none.
TEST_F(Playerctl, VolumeFromTheBusMovesTheSliderAndIsKept) {
  TfmBytetune_01& w = *fmBytetune_01;
  w.ConnectPerformance();
  EXPECT_EQ(Ctl("volume"), "1.000000\n");
  EXPECT_EQ(Fm_Perform->trkVolume->Position(), 100);

  EXPECT_EQ(Ctl("volume 0.5"), "");
  EXPECT_EQ(Fm_Perform->trkVolume->Position(), 50);
  EXPECT_EQ(Player().Volume(), 0.5);
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.conf")), "volume=50\n");
  EXPECT_EQ(Ctl("volume"), "0.500000\n");
  Ctl("volume 7");  // past the top: as loud as it goes
  EXPECT_EQ(Fm_Perform->trkVolume->Position(), 100);

  Fm_Perform->trkVolume->Slide(30);
  EXPECT_NEAR(Player().Volume(), 0.3, 1e-6);
  EXPECT_EQ(Ctl("volume"), "0.300000\n");
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.conf")), "volume=30\n");

  const struct {
    const char* bytes;
    int percent;
  } cases[] = {{"volume=70\n", 70}, {"volume=0", 0},        {"volume=101\n", 100}, {"volume=-5\n", 100},
               {"volume=abc", 100}, {"volume=50 %\n", 100}, {"70\n", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    testsupport::WriteFile(File("Bytetune.conf"), c.bytes);
    w.LoadVolume();
    EXPECT_EQ(w.Volume(), c.percent);
    EXPECT_NEAR(Player().Volume(), c.percent / 100.0, 1e-6);
  }
}

// The root interface as a desktop's panel reads it: the program's name and desktop entry, the
// types of its desktop entry and local files; Raise brings the window back, OpenUri of a file
// is a drop of it (shown and played), and Quit ends the program as 終了 does.
TEST_F(Playerctl, TheRootInterfaceNamesTheProgramRaisesOpensAndQuits) {
  const std::string root = "org.mpris.MediaPlayer2";
  EXPECT_EQ(Property("Identity", root), "(<'Bytetune'>,)\n");
  EXPECT_EQ(Property("DesktopEntry", root), "(<'org.bytetune.Bytetune'>,)\n");
  EXPECT_EQ(Property("CanRaise", root), "(<true>,)\n");
  EXPECT_EQ(Property("CanQuit", root), "(<true>,)\n");
  EXPECT_EQ(Property("SupportedUriSchemes", root), "(<['file']>,)\n");
  std::ifstream entry(BYTETUNE_SOURCE_DIR "/desktop/org.bytetune.Bytetune.desktop");
  std::string line, types;
  while (std::getline(entry, line))
    if (line.rfind("MimeType=", 0) == 0) types = line.substr(9);
  ASSERT_FALSE(types.empty());
  // Every type the desktop entry offers the program for, and the pictures and texts it shows.
  const std::string supported = Property("SupportedMimeTypes", root);
  for (std::size_t at = 0, end; (end = types.find(';', at)) != std::string::npos; at = end + 1)
    EXPECT_NE(supported.find("'" + types.substr(at, end - at) + "'"), std::string::npos) << supported;
  for (const char* type : {"'image/jpeg'", "'image/bmp'", "'image/x-wmf'", "'text/plain'"})
    EXPECT_NE(supported.find(type), std::string::npos) << supported;

  fmBytetune_01->Hide();
  EXPECT_EQ(RunCommand(kCall + "--method org.mpris.MediaPlayer2.Raise"), "()\n");
  EXPECT_TRUE(fmBytetune_01->Showing());

  const std::string path = File("given file.bin");
  std::ofstream(path, std::ios::binary) << std::string(3000, 'x');
  EXPECT_EQ(Call("OpenUri", "'file://" + folder.Path() + "given%20file.bin'"), "()\n");
  ASSERT_TRUE(testsupport::ProcessUntil([&] { return Mode() == media::Mode::Playing; }, 60s));
  EXPECT_EQ(GV.CurrentFilePath, path);
  // Another scheme is not a file of this machine: nothing changes.
  Call("OpenUri", "'https://example.org/tune.bin'");
  ui::Application::ProcessMessages();
  EXPECT_EQ(GV.CurrentFilePath, path);

  EXPECT_EQ(RunCommand(kCall + "--method org.mpris.MediaPlayer2.Quit"), "()\n");
  EXPECT_TRUE(testsupport::ProcessUntil([] { return fmBytetune_01 == nullptr; }, 60s));
  EXPECT_TRUE(std::ifstream(File("Bytetune.dat")).good()) << "the settings are saved as at 終了";
}

// A second program on the same bus (the real program, in a program folder of its own) offers
// its own controls under a name of its own, and playerctl lists both.
TEST_F(Playerctl, ASecondProgramHasControlsOfItsOwn) {
  testsupport::TempDir other;
  std::filesystem::copy_file(BYTETUNE_PROGRAM, other.Path() + "bytetune");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string program = other.Path() + "bytetune";
  const char* argv[] = {program.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  const std::string instance = "bytetune.instance" + std::to_string(pid) + "\n";
  std::string players;
  const bool listed = testsupport::ProcessUntil(
      [&] {
        players = RunCommand("LC_ALL=C.UTF-8 playerctl -l");
        return players.find(instance) != std::string::npos;
      },
      60s);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(listed) << players;
  EXPECT_NE(players.find("bytetune\n"), std::string::npos) << players;
  EXPECT_EQ(Seam(*fmBytetune_01).MediaControls1->Service(), "org.mpris.MediaPlayer2.bytetune");
}

// The window's sound through a sound server of the test's own, with the performance window.
class VolumeAtTheSink : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    media::PlayerOptions audio;
    audio.output = media::Output::Audio;
    mediaplayer::MediaPlayer::SetDefaultOptions(audio);
    server_ = std::make_unique<mediatest::SoundServer>(folder.Path(), 44100);
    Start().StartMediaControls();
    ui::Application::CreateForm(Fm_Perform);
    fmBytetune_01->ConnectPerformance();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
    server_.reset();
  }
  media::Player& Player() const { return Seam(*fmBytetune_01).MediaPlayer1->Player(); }
  // The loudest sample the sink hears of PLAY's melody until its seventh note starts.
  float PeakOfTheFirstNotes() {
    mediatest::SinkRecording recording(File("heard.raw"));
    EXPECT_TRUE(recording.Listed()) << "the recorder's stream never came up";
    const std::uint64_t before = Player().LastNoteOn().count;
    Seam(*fmBytetune_01).btnPlay->Click();
    EXPECT_TRUE(testsupport::ProcessUntil([&] { return Player().LastNoteOn().count >= before + 7; }, 60s));
    Seam(*fmBytetune_01).btnStop->Click();
    ui::testing::Wait(300);  // what the sink still holds reaches the recorder
    return recording.StopAndPeak();
  }

 private:
  std::unique_ptr<mediatest::SoundServer> server_;
};

// A quarter of the volume, set from the bus, moves the slider and makes the same notes a
// quarter as loud at the sink (-12 dB).
TEST_F(VolumeAtTheSink, VolumeFromTheBusChangesTheLevelAtTheSink) {
  std::ofstream(File("tune.bin"), std::ios::binary) << std::string(3000, 'q');
  GV.SetCurrentFile(text::FromUtf8(File("tune.bin")));
  const float full = PeakOfTheFirstNotes();
  ASSERT_GT(full, 0.01f);
  EXPECT_EQ(RunCommand("LC_ALL=C.UTF-8 playerctl -p bytetune volume 0.25"), "");
  EXPECT_EQ(Fm_Perform->trkVolume->Position(), 25);
  const float quarter = PeakOfTheFirstNotes();
  EXPECT_NEAR(20 * std::log10(quarter / full), -12.04, 1.5) << full << " " << quarter;
  EXPECT_TRUE(boxes.empty());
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
