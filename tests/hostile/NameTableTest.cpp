// The table of names: every file the file system holds is shown and played, whatever its name
// and however long its path, given by a drop or by OPEN; the settings remember it only where
// their field holds it exactly, so that the next start shows it again or shows nothing.
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/MidiFile.h"
#include "tests/hostile/HostileFixture.h"
#include "tests/support/EarlierSettings.h"

namespace {

namespace fs = std::filesystem;
using hostile::Box;
using hostile::kConfirm;

// The track name of the melody file: 127 bytes at offset 26.
std::string TrackNameOf(const std::string& midi) { return midi.substr(26, engine::TrackNameLength); }

std::string ExpectedTrackName(const std::string& nameUtf8) {
  std::string name = text::FromUtf8(nameUtf8) + std::string(engine::CreditText);
  name.resize(engine::TrackNameLength, ' ');
  return name;
}

class NameTableTest : public hostile::HostileFixture {
 protected:
  // Gives the file to the window as a drop or through OPEN.
  void Give(const std::string& path, bool byOpen) {
    if (!byOpen) {
      Drop(path);
      return;
    }
    ui::testing::SetOpenDialogHandler([path](const ui::testing::OpenDialogCall&) {
      return std::optional<ui::testing::OpenDialogAnswer>(ui::testing::OpenDialogAnswer{path, 0});
    });
    Seam(W()).Btn_FileOpen->Click();
  }

  // Closes the window and starts it again from the settings file it saved.
  TfmBytetune_01& Restart() {
    ExpectClosesAndSaves();
    GV = TYPE_GV{};
    return Start();
  }
};

struct NameRow {
  const char* name;
  // The file's name inside a folder of its own (a system path: bytes).
  std::string fileName;
  // The name as the title line and the track name show it (UTF-8 of its CP932 text).
  std::string shown;
  // The settings hold the path, so that the next start shows the file again.
  bool remembered;
};

TEST_F(NameTableTest, EveryNameIsShownAndPlayedByDropAndOpen) {
  const NameRow rows[] = {
      // The wave dash that input methods type: CP932 holds it as ～, and the next start finds
      // the file by its other form.
      {"wave dash", "曲〜1.bin", "曲～1.bin", true},
      {"six characters of two forms", "〜−‖—¢£.bin", "～－∥―￠￡.bin", true},
      {"not sign", "¬.bin", "￢.bin", true},
      {"accented letter", "café.txt", "caf?.txt", false},
      {"emoji", "song 🎵.txt", "song ?.txt", false},
      {"Korean and a Chinese character without a CP932 form", "노래们.bin", "???.bin", false},
      {"bytes that are not UTF-8", "bad\xFF\xFE.bin", "bad??.bin", false},
      // "/" alone separates the name from its folder.
      {"colon and backslash", "song 1:2\\3.bin", "song 1:2\\3.bin", true},
  };
  StartAfterAPreviousRun();
  for (const NameRow& row : rows) {
    for (const bool byOpen : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (byOpen ? ", OPEN" : ", drop"));
      testsupport::TempDir dir;
      const std::string path = dir.Write(row.fileName, row.fileName + std::string(3000, 'c'));
      Give(path, byOpen);
      ExpectBoxes({});
      EXPECT_EQ(GV.CurrentFilePath, path);
      EXPECT_EQ(text::ToUtf8(Seam(W()).edtTitle->Text()), " [Play] " + row.shown + " --- " + dir.Path());
      EXPECT_EQ(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
      EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
      const std::string midi = testsupport::ReadAll(File("Bytetune.mid"));
      EXPECT_EQ(TrackNameOf(midi), ExpectedTrackName(row.shown));
      EXPECT_EQ(GV.SettingsBlock.CurrentFileLength != 0, row.remembered);

      // The next start shows the file again where the settings hold it, and nothing otherwise;
      // PLAY makes the same melody byte for byte.
      TfmBytetune_01& w = Restart();
      ExpectBoxes({});
      EXPECT_EQ(GV.CurrentFilePath, row.remembered ? path : "");
      EXPECT_EQ(Seam(w).RichEdit1->Visible(), row.remembered);
      if (!row.remembered) Give(path, byOpen);
      Seam(w).btnPlay->Click();
      ExpectBoxes({});
      EXPECT_EQ(testsupport::ReadAll(File("Bytetune.mid")), midi);
      Seam(w).btnStop->Click();
    }
  }
  ExpectClosesAndSaves();
}

// A line feed, carriage return and tab in a name: the title shows them as marks on one line.
TEST_F(NameTableTest, ControlCharactersInANameShowOnOneLine) {
  StartAfterAPreviousRun();
  const std::string path = elsewhere.Write("a\nb\rc\td.bin", std::string(3000, 'n'));
  Drop(path);
  ExpectBoxes({});
  EXPECT_EQ(text::ToUtf8(Seam(W()).edtTitle->Text()), " [Play] a↓b←c→d.bin --- " + elsewhere.Path());
  EXPECT_EQ(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  ExpectUsable();
  ExpectClosesAndSaves();
}

// A path of 300 bytes next to a file at its first 255 bytes: the dropped file is the one shown
// and played, the settings do not hold it, and the next start shows nothing.
TEST_F(NameTableTest, APathLongerThan255BytesBesideAFileAtItsPrefix) {
  StartAfterAPreviousRun();
  const std::string deep = elsewhere.Path() + std::string(200, 'd') + "/";
  fs::create_directory(deep);
  const std::string path = deep + std::string(300 - deep.size(), 'e');
  std::ofstream(path) << std::string(3000, 'L');
  std::ofstream(path.substr(0, 255)) << std::string(3000, 'o');
  Drop(path);
  ExpectBoxes({});
  EXPECT_EQ(GV.CurrentFilePath, path);
  const std::string midi = testsupport::ReadAll(File("Bytetune.mid"));
  Drop(path.substr(0, 255));
  ExpectBoxes({});
  EXPECT_NE(testsupport::ReadAll(File("Bytetune.mid")), midi) << "the other file makes another melody";
  Drop(path);
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.mid")), midi);
  EXPECT_EQ(GV.SettingsBlock.CurrentFileLength, 0);
  TfmBytetune_01& w = Restart();
  ExpectBoxes({});
  EXPECT_EQ(GV.CurrentFilePath, "");
  EXPECT_FALSE(Seam(w).RichEdit1->Visible());
  ExpectClosesAndSaves();
}

// A settings file written before names were kept as the system holds them names 曲～1.bin
// (CP932 81 60) while the disk holds 曲〜1.bin: the start finds it, and PLAY plays it.
TEST_F(NameTableTest, SettingsOfAnEarlierRunNamingTheFullwidthTilde) {
  const std::string path = elsewhere.Write("曲〜1.bin", std::string(3000, 'w'));
  TYPE_SETTINGS block = testsupport::EarlierRunSettings(File(""), -1, -1, -1, -1);
  block.SavedFlag = 1;
  testsupport::SetCurrentFile(block, text::FromUtf8(elsewhere.Path() + "曲～1.bin"));
  testsupport::WriteSettingsFile(folder.Path(), block);

  TfmBytetune_01& w = Start();
  ExpectBoxes({});
  EXPECT_EQ(GV.CurrentFilePath, path);
  EXPECT_TRUE(Seam(w).RichEdit1->Visible());
  Seam(w).btnPlay->Click();
  ExpectBoxes({});
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  EXPECT_EQ(TrackNameOf(testsupport::ReadAll(File("Bytetune.mid"))), ExpectedTrackName("曲～1.bin"));
  ExpectUsable();
  ExpectClosesAndSaves();
}

// A program folder whose path has no CP932 form: the melody, the settings and the next start
// all work there.
TEST_F(NameTableTest, AProgramFolderNamedCafe) {
  const std::string cafe = folder.Path() + "café/";
  fs::create_directory(cafe);
  UseProgramFolder(cafe);
  Seam(Start()).mnMethod_First->Click();
  const std::string tune = GoodFile();
  Drop(tune);
  ExpectBoxes({});
  EXPECT_EQ(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  EXPECT_TRUE(fs::is_regular_file(cafe + "Bytetune.mid"));
  TfmBytetune_01& w = Restart();
  ExpectBoxes({});
  EXPECT_TRUE(Seam(w).mnMethod_First->Checked()) << "the settings of the first run were read";
  EXPECT_EQ(GV.CurrentFilePath, tune);
  ExpectUsable();
  ExpectClosesAndSaves();
  EXPECT_TRUE(fs::is_regular_file(cafe + "Bytetune.dat"));
}

}  // namespace
