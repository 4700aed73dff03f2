// "Bytetune.dat" read at start-up and written at the end, through the real main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/Files.h"
#include "tests/hostile/MachineFaults.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteSettingsFile;

// Follows the settings block from the file into GV when the window is created, and back to the
// file when it closes. Most tests write a file built from Saved, bring the window up, and compare
// GV.SettingsBlock, the menus or the stored bytes. Create is enough where only reading matters;
// Quit is what saves. GV outlives a window, so tests that start several times empty it first.
class SettingsTest : public testsupport::MainWindowFixture {
 protected:
  // A block that this program folder would have written.
  TYPE_SETTINGS Saved(const std::string& dir) const {
    // Values such as zoom 30 against 25 or method 0 against 1 differ from the defaults, so a field
    // that was not read shows up.
    TYPE_SETTINGS s = testsupport::EarlierRunSettings(dir);
    s.ZoomIndex = 30;
    s.WindowTop = 120;
    s.WindowLeft = 100;
    s.WindowWidth = 500;
    s.WindowHeight = 400;
    s.SavedFlag = 1;
    s.MethodIndex = 0;
    s.ScaleIndex = 3;
    s.RhythmIndex = 5;
    s.ToneIndex = 2;
    return s;
  }
  std::string Stored() const { return testsupport::ReadAll(File("Bytetune.dat")); }
  static std::string Bytes(const TYPE_SETTINGS& s) { return testsupport::SettingsFileBytes(s); }
  // Default settings still carry the program folder's stamp, which is why the caller passes its
  // low half; -1 in the four bounds means that none were saved.
  static void ExpectDefaults(std::uint32_t folderLow) {
    const TYPE_SETTINGS& s = GV.SettingsBlock;
    EXPECT_EQ(s.FolderTimeLow, folderLow);
    EXPECT_EQ(s.ZoomIndex, 25);
    EXPECT_EQ(s.WindowTop, -1);
    EXPECT_EQ(s.WindowLeft, -1);
    EXPECT_EQ(s.WindowWidth, -1);
    EXPECT_EQ(s.WindowHeight, -1);
    EXPECT_EQ(s.SavedFlag, 0);
    EXPECT_EQ(s.MethodIndex, 1);
    EXPECT_EQ(s.ScaleIndex, 0);
    EXPECT_EQ(s.RhythmIndex, 0);
    EXPECT_EQ(s.ToneIndex, 0);
    EXPECT_EQ(GV.CurrentFile(), "");
  }
  std::uint32_t FolderLow() const { return files::FolderCreationTime(text::FromUtf8(folder.Path())).low; }
};

TEST_F(SettingsTest, AMissingOrForeignFileGivesTheDefaultsAndIsLeftOnDisk) {
  struct Case {
    const char* what;
    std::string bytes;  // the file's bytes; empty: no file
  };
  const std::string good = Bytes(Saved(folder.Path()));
  TYPE_SETTINGS foreign = Saved(folder.Path());
  // Only one bit of the high half changes, so a check of the low half alone would wrongly accept
  // this file.
  foreign.FolderTimeHigh ^= 1;
  // A good file has 306 bytes; the two size cases lie one byte below and one above that.
  const Case cases[] = {
      {"no file", ""},
      {"305 bytes", good.substr(0, 305)},
      {"307 bytes", good + '\0'},
      {"another folder's stamp", Bytes(foreign)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GV = TYPE_GV{};
    if (!c.bytes.empty()) folder.Write("Bytetune.dat", c.bytes);
    Create();
    ExpectDefaults(FolderLow());
    if (!c.bytes.empty()) {
      // Read before the window goes, so this shows that start-up itself does not overwrite a file
      // it rejects.
      EXPECT_EQ(Stored(), c.bytes);
    }
    ui::Application::FreeForm(fmBytetune_01);
    fs::remove(File("Bytetune.dat"));
  }
}

TEST_F(SettingsTest, EveryFieldIsReadAndWrittenBackAsItWas) {
  TYPE_SETTINGS s = Saved(folder.Path());
  // The slash and 254 letters make 255 characters, the highest count one byte can hold.
  const text::String longPath = "/" + std::string(254, 'p');
  std::copy(longPath.begin(), longPath.end(), s.CurrentFileChars.begin());
  s.CurrentFileLength = 255;
  // Non-zero bytes, so a save that cleared the reserved field would break the byte comparison at
  // the end.
  s.Reserved = {0x5A, 0xA5};
  WriteSettingsFile(folder.Path(), s);

  Start();
  EXPECT_EQ(Bytes(GV.SettingsBlock), Bytes(s));
  EXPECT_EQ(GV.CurrentFile(), longPath);
  Quit();
  EXPECT_EQ(Stored(), Bytes(s));
}

TEST_F(SettingsTest, IndicesOutsideTheirRangesTakeTheirDefaults) {
  TYPE_SETTINGS s = Saved(folder.Path());
  // Each index is just outside its range: methods end at 1, scales at 8, tones at 4 and zoom
  // entries at 75, while the rhythm lies below 0.
  s.MethodIndex = 2;
  s.ScaleIndex = 9;
  s.RhythmIndex = -1;
  s.ToneIndex = 5;
  s.ZoomIndex = 76;
  WriteSettingsFile(folder.Path(), s);
  TfmBytetune_01& w = Create();
  EXPECT_TRUE(Seam(w).mnMethod_Zentai->Checked());
  EXPECT_TRUE(Seam(w).mnOnkai_File->Checked());
  EXPECT_TRUE(Seam(w).mnRzm_File->Checked());
  EXPECT_TRUE(Seam(w).mnTone_File->Checked());
  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), 25);
  EXPECT_EQ(GV.SettingsBlock.WindowTop, 120) << "the other fields are used as read";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndKeepsThePreviousFile) {
  WriteSettingsFile(folder.Path(), Saved(folder.Path()));
  const std::string before = Stored();
  Start();
  // The limit holds while this object lives, so both closings below fail: 100 bytes cannot take
  // the 306 of a settings file.
  const hostile::FileSizeLimit full(100);  // the new file cannot be written whole

  Quit();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Bytetune.dat"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  ASSERT_NE(fmBytetune_01, nullptr) << "the first failure keeps the window open";
  EXPECT_TRUE(fmBytetune_01->Showing());
  EXPECT_EQ(Stored(), before);

  Quit();  // a second failure is reported, and the program ends all the same
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(fmBytetune_01, nullptr);
  EXPECT_EQ(Stored(), before);
}

TEST_F(SettingsTest, ARenamedProgramFolderKeepsItsSettingsACopyDoesNot) {
  const std::string original = folder.Path() + "a/";
  fs::create_directory(original);
  UseProgramFolder(original);
  // Scale 1 is not the default, so it serves as the marker for whether a later start took over
  // these settings.
  Seam(Start()).mnOnkai_Okinawa->Click();
  Quit();

  const std::string renamed = folder.Path() + "b/";
  // A rename leaves the folder's creation time alone, so the stamp in the file still matches.
  fs::rename(original, renamed);
  UseProgramFolder(renamed);
  GV = TYPE_GV{};
  Start();
  EXPECT_EQ(GV.SettingsBlock.ScaleIndex, 1);
  EXPECT_TRUE(Seam(*fmBytetune_01).mnOnkai_Okinawa->Checked());
  Quit();

  const std::string copy = folder.Path() + "c/";
  // The copy is a new folder with its own creation time, but the file in it still holds the old
  // stamp; it counts as foreign and the scale falls back to 0.
  fs::copy(renamed, copy, fs::copy_options::recursive);
  UseProgramFolder(copy);
  GV = TYPE_GV{};
  Start();
  EXPECT_EQ(GV.SettingsBlock.ScaleIndex, 0);
  EXPECT_TRUE(Seam(*fmBytetune_01).mnOnkai_File->Checked());
  Quit();
  const files::Stamp stamp = files::FolderCreationTime(text::FromUtf8(copy));
  const SettingsBytes saved = [&] {
    const std::string b = testsupport::ReadAll(copy + "Bytetune.dat");
    SettingsBytes out{};
    std::copy(b.begin(), b.end(), out.begin());
    return out;
  }();
  EXPECT_EQ(DecodeSettings(saved).FolderTimeLow, stamp.low) << "the copy's next save writes its own stamp";
  EXPECT_EQ(DecodeSettings(saved).FolderTimeHigh, stamp.high);
}

}  // namespace
