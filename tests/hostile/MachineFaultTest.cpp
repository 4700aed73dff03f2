// The table of faults, continued: a full disk for the files the program writes, a read-only
// program folder, no audio output and no SoundFont. Each gives its clear message, keeps the
// settings file and the current file as they were, and leaves the window usable.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/media/Player.h"
#include "tests/hostile/HostileFixture.h"
#include "tests/hostile/MachineFaults.h"
#include "tests/support/ProcessUntil.h"

namespace {

namespace fs = std::filesystem;
using hostile::Box;
using hostile::kError;
using testsupport::NamesIn;

std::string WriteFailed(const std::string& path, const std::string& reason) {
  return "ファイル \"" + path + "\" への書き込み中にエラーが発生しました。" + reason;
}
std::string CreateFailed(const std::string& path, const std::string& reason) {
  return "ファイル \"" + path + "\" を作成できません。" + reason;
}
const std::string kDiskFull = "ディスクに十分な空き領域がありません。";
const std::string kTooLarge = "ファイルが大きすぎます。";
const std::string kNotAFileToWrite = "名前付きパイプやデバイスには書き込めません。";
const std::string kReadOnly = "読み取り専用のファイル システムです。";

class MachineFaultTest : public hostile::HostileFixture {};

// "Bytetune.mid" on a full disk (a limit on the size of written files): the write error is
// reported, nothing plays and the previous melody is left whole; once there is room again,
// PLAY plays.
TEST_F(MachineFaultTest, FullDiskForTheMelody) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  const std::string tune = GoodFile();
  const std::string midi = File("Bytetune.mid");
  Drop(tune);
  Seam(w).btnStop->Click();
  ExpectBoxes({});
  const std::string melody = testsupport::ReadAll(midi);
  const std::vector<std::string> names = NamesIn(folder.Path());
  GV.ScaleItems[8]->Click();  // a different melody, which must not land
  {
    const hostile::FileSizeLimit limit(100);
    Seam(w).btnPlay->Click();
    ExpectBoxes({{WriteFailed(midi, kTooLarge), kError}});
    EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  }
  EXPECT_EQ(testsupport::ReadAll(midi), melody) << "the previous melody is whole";
  EXPECT_EQ(NamesIn(folder.Path()), names);
  EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), tune);
  EXPECT_EQ(testsupport::ReadAll(tune), std::string(3000, '\x5a'));
  Seam(w).btnPlay->Click();
  ExpectBoxes({});
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  EXPECT_NE(testsupport::ReadAll(midi), melody);
  ExpectUsable();
  ExpectClosesAndSaves();
}

// A named pipe that another program reads, or a device, at "Bytetune.mid": PLAY refuses with
// one message naming the file, feeds it nothing and leaves it in place; once it is gone, PLAY
// plays.
TEST_F(MachineFaultTest, PipeOrDeviceAtTheMelody) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  const std::string midi = File("Bytetune.mid");
  Drop(GoodFile());
  Seam(w).btnStop->Click();
  ExpectBoxes({});
  const struct {
    const char* name;
    mode_t mode;
    dev_t device;
  } things[] = {{"named pipe", S_IFIFO | 0644, 0}, {"the full device", S_IFCHR | 0666, makedev(1, 7)}};
  for (const auto& thing : things) {
    SCOPED_TRACE(thing.name);
    fs::remove(midi);
    ASSERT_EQ(mknod(midi.c_str(), thing.mode, thing.device), 0);
    // A reader holds the pipe open, so that a write into it would succeed.
    const int reader = S_ISFIFO(thing.mode) ? open(midi.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    Seam(w).btnPlay->Click();
    ExpectBoxes({{CreateFailed(midi, kNotAFileToWrite), kError}});
    EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
    if (reader >= 0) {
      char byte;
      EXPECT_LE(read(reader, &byte, 1), 0) << "the pipe was fed the melody";
      close(reader);
    }
    struct stat st;
    ASSERT_EQ(lstat(midi.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, thing.mode & S_IFMT) << "it is left in place";
  }
  fs::remove(midi);
  Seam(w).btnPlay->Click();
  ExpectBoxes({});
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  ExpectUsable();
  ExpectClosesAndSaves();
}

// "Bytetune.dat" on a full disk: closing reports the error and keeps the window open, the
// previous settings stay whole; a second close with the disk still full ends the program, and
// the previous settings are still there.
TEST_F(MachineFaultTest, FullDiskForTheSettings) {
  StartAfterAPreviousRun();
  const std::string previous = PreviousSettings();
  {
    const hostile::FileSizeLimit limit(100);
    Quit();
    ASSERT_NE(fmBytetune_01, nullptr) << "the window closed after a failed save";
    ExpectBoxes({{WriteFailed(File("Bytetune.dat"), kTooLarge), kError}});
  }
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.dat")), previous);
  for (const std::string& name : NamesIn(File("")))
    EXPECT_FALSE(name.starts_with("Bytetune.dat.")) << "left behind: " << name;
  ExpectUsable();
  {
    const hostile::FileSizeLimit limit(100);
    Quit();
    ExpectBoxes({{WriteFailed(File("Bytetune.dat"), kTooLarge), kError}});
    EXPECT_EQ(fmBytetune_01, nullptr) << "a second failed save still ends the program";
  }
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.dat")), previous);
}

// The program folder read-only: the melody cannot be written, nor the settings; the program
// says so each time and ends on the second close with the previous settings intact.
TEST_F(MachineFaultTest, ReadOnlyProgramFolder) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  const std::string previous = PreviousSettings();
  const std::string tune = GoodFile();
  GV.SetCurrentFile(tune);
  const hostile::ReadOnlyFolder readOnly(folder.Path());
  if (!readOnly.Made()) GTEST_SKIP() << "no read-only bind mount of the program folder here: " << readOnly.Why();

  Seam(w).btnPlay->Click();
  ExpectBoxes({{CreateFailed(File("Bytetune.mid"), kReadOnly), kError}});
  EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  Seam(w).RichEdit1->Clear();
  w.LoadFile(tune);
  ExpectBoxes({});
  EXPECT_TRUE(Seam(w).RichEdit1->Visible()) << "the window still shows files";

  Quit();
  ASSERT_NE(fmBytetune_01, nullptr);
  ExpectBoxes({{CreateFailed(File("Bytetune.dat"), kReadOnly), kError}});
  Quit();
  ExpectBoxes({{CreateFailed(File("Bytetune.dat"), kReadOnly), kError}});
  EXPECT_EQ(fmBytetune_01, nullptr);
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.dat")), previous);
}

// The player's own failures: its code and text in a plain box, then the error of the Play
// that follows; the melody file is written all the same, and the window goes on.
class PlayerFaultTest : public hostile::HostileFixture {
 protected:
  void ExpectPlayerFault(int code) {
    TfmBytetune_01& w = Start();
    const std::string tune = GoodFile();
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt == 0 ? "a drop" : "PLAY again");
      if (attempt == 0) Drop(tune); else Seam(w).btnPlay->Click();
      ExpectBoxes({{std::to_string(code) + ":" + text::ToUtf8(media::ErrorText(code)), ui::MB_OK},
                   {text::ToUtf8(media::ErrorText(media::kNotOpen)), kError}});
      EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
      EXPECT_GT(fs::file_size(File("Bytetune.mid")), 237u) << "the melody is written all the same";
      EXPECT_TRUE(Seam(w).RichEdit1->Visible());
    }
    EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), tune);
    ExpectClosesAndSaves();
  }
};

TEST_F(PlayerFaultTest, NoAudioOutput) {
  const std::string server = elsewhere.Path() + "no-server";
  setenv("PULSE_SERVER", ("unix:" + server).c_str(), 1);
  setenv("ALSA_CONFIG_PATH", elsewhere.Write("asound.conf", "").c_str(), 1);
  media::PlayerOptions audio;
  audio.output = media::Output::Audio;
  mediaplayer::MediaPlayer::SetDefaultOptions(audio);
  ExpectPlayerFault(media::kNoAudioOutput);
  unsetenv("PULSE_SERVER");
  unsetenv("ALSA_CONFIG_PATH");
}

TEST_F(PlayerFaultTest, NoSoundFont) {
  media::PlayerOptions silent;
  silent.output = media::Output::Nothing;
  silent.soundFont = elsewhere.Path() + "missing.sf2";
  mediaplayer::MediaPlayer::SetDefaultOptions(silent);
  ExpectPlayerFault(media::kNoSoundFont);
}

// A melody saved onto a full disk, as MIDI and as WAV: one message naming the chosen file, the
// file that stood there whole, no temporary file left, and the window usable.
TEST_F(MachineFaultTest, FullDiskForASavedMelody) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  Drop(GoodFile());
  Seam(w).btnStop->Click();
  ExpectBoxes({});
  const std::string dir = elsewhere.Path() + "saved/";
  fs::create_directory(dir);
  std::ofstream(dir + "old.mid") << "kept";
  std::ofstream(dir + "old.wav") << "kept";
  for (const std::string name : {"old.mid", "old.wav"}) {
    const std::string target = dir + name;
    ui::testing::SetOpenDialogHandler([&](const ui::testing::OpenDialogCall&) {
      return ui::testing::OpenDialogAnswer{target, 0};
    });
    {
      // Room for the melody's copy beside a WAV file, not for its sound.
      const hostile::FileSizeLimit limit(name == "old.mid" ? 100 : 100000);
      Seam(w).mnSaveMelody->Click();
      ASSERT_TRUE(testsupport::ProcessUntil([&] { return !Seam(w).SaveTask1->Running(); }));
    }
    ui::testing::SetOpenDialogHandler(nullptr);
    // Answered OK: the existing file is to be replaced.
    ExpectBoxes({{"ファイル \"" + target + "\" は既にあります。\r\n置き換えますか?", ui::MB_OKCANCEL},
                 {WriteFailed(target, name == "old.mid" ? kTooLarge : "書き込めたのは一部だけです。"), kError}});
    EXPECT_EQ(testsupport::ReadAll(target), "kept") << name;
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"old.mid", "old.wav"})) << name;
  }
  ExpectUsable();
  ExpectClosesAndSaves();
}

}  // namespace
