/*
 * Builds the message texts that tests compare with real message boxes, and drives the main window
 * through drops, clicks and closing. Boxes gather in a shared list that ExpectBoxes checks and
 * empties, so each check covers only what came since the last one. The settings bytes kept by
 * StartAfterAPreviousRun are what ExpectUsable later compares with the file on disk.
 */
#include "tests/hostile/HostileFixture.h"

#include "platform/files/Files.h"
#include "platform/text/PathText.h"
#include "tests/support/EarlierSettings.h"

namespace hostile {

std::string NotShown(const std::string& path) {
  return "このファルは表示できませんでした。\r\n\r\n   PATH = " + path;
}

std::string Missing(const std::string& path) {
  const text::String fixed = text::FromUtf8(
      "現在、このファルは存在しません。\r\n\r\n[ OPEN ] ボタンで他のファルを選択して下さい。\r\n\r\n   PATH = ");
  // A message holds 255 bytes; the path is cut between two characters.
  const text::String sjis = text::TextOfPath(path).text;
  std::size_t end = 0;
  while (end < sjis.size()) {
    const std::size_t next = end + (text::IsLeadByte(static_cast<unsigned char>(sjis[end])) ? 2 : 1);
    // A two-byte character that would cross the limit is dropped whole: with 160 bytes left, one
    // starting at offset 159 gives 161, so the cut stays at 159.
    if (next > 255 - fixed.size()) break;
    end = next;
  }
  return text::ToUtf8(fixed + sjis.substr(0, end));
}

std::string CannotOpen(const std::string& path, const std::string& reason) {
  return "ファイル \"" + path + "\" を開けません。" + reason;
}

void HostileFixture::Drop(const std::string& path) {
  ASSERT_TRUE(ui::testing::DropFiles(W(), {path}));
}

void HostileFixture::ExpectBoxes(const std::vector<Box>& expected) {
  // A wrong count returns here, before the loop could index past the end of the shorter list; the
  // boxes then stay uncleared.
  ASSERT_EQ(boxes.size(), expected.size()) << (boxes.empty() ? "" : "first: " + boxes[0].text);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(boxes[i].text, expected[i].text) << "box " << i;
    EXPECT_EQ(boxes[i].flags, expected[i].flags) << "box " << i;
  }
  boxes.clear();
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
}

TfmBytetune_01& HostileFixture::StartAfterAPreviousRun() {
  Start();
  ExpectClosesAndSaves();
  // The globals outlive the window, so they are reset to keep the first run's state out of the
  // second.
  GV = TYPE_GV{};
  TfmBytetune_01& w = Start();
  Seam(w).mnMethod_First->Click();
  previousSettings_ = testsupport::ReadAll(File("Bytetune.dat"));
  return w;
}

void HostileFixture::ExpectUsable() {
  // Empty unless StartAfterAPreviousRun ran, so other tests skip this comparison.
  if (!previousSettings_.empty()) {
    EXPECT_EQ(testsupport::ReadAll(File("Bytetune.dat")), previousSettings_) << "the settings file changed";
  }
  boxes.clear();
  const std::string good = GoodFile();
  Drop(good);
  ExpectBoxes({});
  EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), good);
  EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
  EXPECT_EQ(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  Seam(W()).btnStop->Click();
  EXPECT_EQ(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::NotReady);
  ExpectBoxes({});
}

// Call it last: W() dereferences the window pointer, which is null after a successful close.
void HostileFixture::ExpectClosesAndSaves() {
  Quit();
  ASSERT_EQ(fmBytetune_01, nullptr) << "the window did not close";
  const std::string saved = testsupport::ReadAll(File("Bytetune.dat"));
  ASSERT_EQ(saved.size(), kSettingsFileSize);
  const TYPE_SETTINGS block = testsupport::SettingsOfFile(saved);
  const files::Stamp stamp = files::FolderCreationTime(File(""));
  EXPECT_EQ(block.FolderTimeLow, stamp.low);
  EXPECT_EQ(block.FolderTimeHigh, stamp.high);
  EXPECT_EQ(block.SavedFlag, 1);
}

}  // namespace hostile
