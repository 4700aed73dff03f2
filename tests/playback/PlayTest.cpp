// PLAY, STOP and the end of a melody through the real main window, with the real synthesizer
// playing into nothing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "engine/core/Sampling.h"
#include "platform/media/Player.h"
#include "tests/engine/EngineTestData.h"
#include "tests/playback/PlaybackSupport.h"

namespace {

using playbacktest::PlaybackFixture;
using playbacktest::ProcessUntil;
using playbacktest::Utf8;

// Drives the main window as a user would, by menu clicks, PLAY, STOP and a dropped file, then
// checks what the run leaves behind: the player's mode, the title and choice lines, the debug
// line, the message boxes and the written Bytetune.mid. A test calls Start for the window, names a
// current file or drops one, and acts through Seam. The fixture collects message boxes in `boxes`,
// which a test clears itself when it repeats an action. The expected melody comes from a separate
// render run on the same file, compared byte for byte.
constexpr int kConfirmFlags = ui::MB_OK | ui::MB_ICONINFORMATION;

const char* const kNoFileText =
    "内容をメロディーとして聴きたいファイルが選択されていません。\r\n\r\n"
    "[ OPEN ] ボタンで何かファルを選択して下さい。";
// Ends at the equals sign because the shown path is appended directly. At two bytes a Japanese
// character this text takes 95 bytes, which leaves 160 for the path in a message of 255.
const char* const kMissingFileText =
    "現在、このファルは存在しません。\r\n\r\n"
    "[ OPEN ] ボタンで他のファルを選択して下さい。\r\n\r\n"
    "   PATH = ";

// The entries of a menu that carry the Default (bold) mark.
std::vector<int> DefaultEntries(ui::MenuItem* const* items, int count) {
  std::vector<int> marked;
  for (int i = 0; i < count; ++i)
    if (items[i]->Default()) marked.push_back(i);
  return marked;
}

class PlayTest : public PlaybackFixture {
 protected:
  // The melody the window wrote equals what bytetune-render writes for the current file with
  // `options`.
  void ExpectSameMelodyAsRender(const std::string& options) {
    const std::string rendered = File("render.mid");
    ASSERT_TRUE(playbacktest::RunRender(options + " -o '" + rendered + "' '" + Current() + "'"));
    EXPECT_EQ(testsupport::ReadAll(File("Bytetune.mid")), testsupport::ReadAll(rendered));
  }
  // Both titles fit only a file named tune.bin in the test's folder.
  std::string PlayingTitle() const { return " [Play] tune.bin --- " + folder.Path(); }
  // Starts with a space, so a state mark can be put directly in front, as the conversion title
  // does.
  std::string StoppedTitle() const { return " tune.bin --- " + folder.Path(); }
};

TEST_F(PlayTest, PlayWithoutAFileAsksForOneAndChangesNothingElse) {
  TfmBytetune_01& w = Start();
  const struct {
    const char* path;
    // A path of blanks counts as no file, yet the title still shows it: two blanks, the mark for
    // the tab and one blank, then the separator. The empty path gets no separator at all.
    const char* title;  // the playing form all the same
  } cases[] = {{"", " [Play] "}, {"  \t ", " [Play]   →  --- "}};  // the tab shown as a mark
  for (const auto& [path, title] : cases) {
    SCOPED_TRACE(testing::Message() << "CurrentFile \"" << path << "\"");
    // Both cases run in the same window, so a box left from the first would break the count of
    // one.
    boxes.clear();
    GV.SetCurrentFile(path);
    Seam(w).btnPlay->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoFileText);
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].flags, kConfirmFlags);
    EXPECT_EQ(Mode(), media::Mode::NotReady);
    EXPECT_FALSE(std::filesystem::exists(File("Bytetune.mid")));
    EXPECT_EQ(Debug(), "");
    EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
    // No menu entry is bold yet.
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(TitleColor(), ui::colors::Lime);
    // Only the reading method is named, since no melody was made that could settle a scale, rhythm
    // or tone.
    EXPECT_EQ(ChoiceLine(), "画像全体を均等に");
    EXPECT_TRUE(DefaultEntries(GV.ScaleItems, kScaleCount).empty());
  }
}

TEST_F(PlayTest, PlayWithAMissingFileShowsItsPathCutToFitTheMessage) {
  // With the slash in front this makes 159 bytes, one short of the 160 that fit, so a two-byte
  // character straddles the limit and the shown path stops at 159.
  const std::string a158(158, 'a');
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/gone/tune.bin", "/gone/tune.bin"},
      {"/" + std::string(254, 'b'), "/" + std::string(159, 'b')},  // 160 of 255 bytes
      // 表 would take bytes 160 and 161: the cut comes before it, not inside it.
      {"/" + a158 + "表.txt", "/" + a158},
  };
  TfmBytetune_01& w = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 20));
    boxes.clear();
    GV.SetCurrentFile(c.path);
    Seam(w).btnPlay->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMissingFileText + c.shown);
    // Measured after conversion from UTF-8, because the limit counts the program's own bytes: 95
    // of fixed text and 160 of path give exactly 255 in the second case.
    EXPECT_LE(text::FromUtf8(boxes[0].text).size(), 255u);
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].flags, kConfirmFlags);
    EXPECT_EQ(Mode(), media::Mode::NotReady);
    EXPECT_FALSE(std::filesystem::exists(File("Bytetune.mid")));
    EXPECT_EQ(TitleColor(), ui::colors::Lime);
  }
  // The cut applies to the message alone; the title has the whole file name of the last case.
  EXPECT_EQ(Title(), " [Play] " + a158 + "表.txt --- /");
}

TEST_F(PlayTest, ADroppedFileIsConvertedPlayedAndNamedWithItsChoices) {
  TfmBytetune_01& w = Start();
  // 600 bytes: too few to derive anything, so the melody takes scale 2, rhythm 1 and tone 2.
  const std::string path = folder.Write("tune.bin", enginetest::Patterned(600));
  ASSERT_TRUE(ui::testing::DropFiles(w, {path}));
  ui::Application::ProcessMessages();

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Mode(), media::Mode::Playing);
  EXPECT_EQ(Title(), PlayingTitle());
  EXPECT_EQ(TitleColor(), ui::colors::Lime);
  EXPECT_EQ(ChoiceLine(), "画像全体を均等に 民謡(陰) 即興風に 筝");
  EXPECT_EQ(DefaultEntries(GV.ScaleItems, kScaleCount), std::vector<int>{2});
  EXPECT_EQ(DefaultEntries(GV.RhythmItems, kRhythmCount), std::vector<int>{1});
  EXPECT_EQ(DefaultEntries(GV.ToneItems, kToneCount), std::vector<int>{2});
  // The method is named in the choice line but gets no bold mark, unlike the scale, rhythm and
  // tone.
  EXPECT_TRUE(DefaultEntries(GV.MethodItems, kMethodCount).empty());
  EXPECT_TRUE(Seam(w).mnOnkai_File->Checked()) << "the check mark stays on the file's own choice";
  EXPECT_EQ(Debug(), "1 100:0 2501");
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  ExpectSameMelodyAsRender("");
}

TEST_F(PlayTest, PlayWhilePlayingStartsANewMelodyFromTheMenusAsTheyAreNow) {
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", enginetest::Patterned(30'000));
  Seam(w).btnPlay->Click();
  ASSERT_EQ(Mode(), media::Mode::Playing);
  // Has to come before the second PLAY, which replaces the file compared here.
  ExpectSameMelodyAsRender("");

  Seam(w).mnMethod_First->Click();
  Seam(w).mnOnkai_Arabia->Click();
  Seam(w).mnRzm_Bolero->Click();
  Seam(w).mnTone_HarpKoto->Click();
  Seam(w).btnPlay->Click();

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Mode(), media::Mode::Playing);
  ExpectSameMelodyAsRender("--method head --scale 4 --rhythm 4 --tone 3");
  EXPECT_EQ(DefaultEntries(GV.ScaleItems, kScaleCount), std::vector<int>{4});
  EXPECT_EQ(DefaultEntries(GV.RhythmItems, kRhythmCount), std::vector<int>{4});
  EXPECT_EQ(DefaultEntries(GV.ToneItems, kToneCount), std::vector<int>{3});
  // Compares just the first five characters; the rest of the debug line is left open.
  EXPECT_EQ(Debug().substr(0, 5), "4 70:");
  EXPECT_EQ(ChoiceLine(), "画像の先頭部分 アラビア ﾗﾍﾞﾙのボレﾛ ハープ＆筝");
  EXPECT_EQ(Title(), PlayingTitle());
}

TEST_F(PlayTest, StopWhilePlayingShowsTheFileAgainInWhite) {
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", enginetest::Patterned(600));
  Seam(w).btnPlay->Click();
  ASSERT_EQ(Mode(), media::Mode::Playing);
  Seam(w).btnStop->Click();
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_EQ(Title(), StoppedTitle());
  EXPECT_EQ(TitleColor(), ui::colors::White);
  EXPECT_EQ(ChoiceLine(), "");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayTest, StopWithNothingPlayingChangesNothing) {
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", "x");
  // Puts up the white line without playing, so that there is a known title for STOP to leave
  // alone.
  w.ShowTitle(GV.CurrentFile(), false);
  Seam(w).btnStop->Click();
  EXPECT_EQ(Title(), StoppedTitle());
  EXPECT_EQ(TitleColor(), ui::colors::White);
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayTest, AMelodyThatEndsClosesThePlayerAndKeepsThePlayingTitle) {
  TfmBytetune_01& w = Start();
  Seam(w).mnMethod_First->Click();
  UseFile("tune.bin", "\x30\x31\x32\x33");  // head method: two pairs, two short notes
  std::vector<media::Mode> modesAtNotify;
  // Replaces the window's own handler, so it must forward the call itself. The mode is recorded
  // first, because the forwarded handler closes the player and a later reading would give
  // NotReady.
  Seam(w).MediaPlayer1->OnNotify = [&](ui::Component* sender) {
    modesAtNotify.push_back(Seam(w).MediaPlayer1->Player().GetMode());
    w.MediaPlayer1Notify(sender);
  };
  Seam(w).btnPlay->Click();
  EXPECT_EQ(Debug(), "1 100:0 2");
  EXPECT_EQ(Mode(), media::Mode::Playing);

  ASSERT_TRUE(ProcessUntil([&] { return !modesAtNotify.empty(); }));
  EXPECT_EQ(modesAtNotify, std::vector<media::Mode>{media::Mode::Stopped});
  EXPECT_EQ(Mode(), media::Mode::NotReady) << "the notification closes the player";
  EXPECT_EQ(Title(), PlayingTitle());
  EXPECT_EQ(TitleColor(), ui::colors::Lime);
  EXPECT_EQ(ChoiceLine(), "画像の先頭部分 民謡(陰) 即興風に 筝");

  // The player is already closed here, so STOP does not bring back the white title as it does
  // during a melody.
  Seam(w).btnStop->Click();
  EXPECT_EQ(Title(), PlayingTitle()) << "STOP after the end changes nothing";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayTest, AFailedOpenIsShownAsCodeAndTextAndPlayIsStillIssued) {
  media::PlayerOptions broken;
  broken.output = media::Output::Nothing;
  broken.soundFont = File("missing.sf2");
  // Set before Start, so that the window's player works with a sound font that does not exist.
  mediaplayer::MediaPlayer::SetDefaultOptions(broken);
  TfmBytetune_01& w = Start();
  const std::string path = folder.Write("tune.bin", enginetest::Patterned(600));
  struct Seen {
    std::string title;
    ui::RgbColor color;
    ui::Cursor cursor;
  };
  std::vector<Seen> seen;
  // Takes the place of the fixture's handler and so fills `boxes` itself. Title, colour and cursor
  // are read while the box is up, since the cursor is back to normal once the drop has been
  // handled; `seen[0]` belongs to `boxes[0]`.
  ui::testing::SetMessageBoxHandler([&](const ui::testing::MessageBoxCall& call) {
    boxes.push_back(call);
    seen.push_back({Title(), TitleColor(), ui::Application::Cursor()});
    return ui::IDOK;
  });
  ASSERT_TRUE(ui::testing::DropFiles(w, {path}));
  ui::Application::ProcessMessages();

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "301:" + Utf8(media::ErrorText(media::kNoSoundFont)));
  EXPECT_EQ(boxes[0].flags, ui::MB_OK);
  // The conversion was under way when the box came: yellow line, busy cursor.
  EXPECT_EQ(seen[0].title, " [MIDI 変換中]" + StoppedTitle());
  EXPECT_EQ(seen[0].color, ui::colors::Yellow);
  EXPECT_EQ(seen[0].cursor, ui::Cursor::HourGlass);
  // Play on the device that did not open: its own error, in the standard error report.
  EXPECT_NE(boxes[1].text.find(Utf8(media::ErrorText(media::kNotOpen))), std::string::npos) << boxes[1].text;
  EXPECT_TRUE(boxes[1].flags & ui::MB_ICONERROR);

  // The conversion was complete before the player failed to open, so both the debug line and the
  // MIDI file are there.
  EXPECT_EQ(Debug(), "1 100:0 2501");
  EXPECT_TRUE(std::filesystem::exists(File("Bytetune.mid")));
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  // The error left before the title was put back: it keeps the conversion's line.
  EXPECT_EQ(Title(), " [MIDI 変換中]" + StoppedTitle());
  EXPECT_EQ(TitleColor(), ui::colors::Yellow);
}

TEST_F(PlayTest, AMidiFileThatCannotBeWrittenEndsTheConversionWithTheErrorReport) {
  TfmBytetune_01& w = Start();
  // A directory of the same name makes writing the file fail. It must exist before PLAY is
  // clicked.
  std::filesystem::create_directory(File("Bytetune.mid"));
  UseFile("tune.bin", enginetest::Patterned(600));
  Seam(w).btnPlay->Click();
  // One box, not two: the error ends the run before the player is opened, so no player error
  // follows.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].flags & ui::MB_ICONERROR);
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_EQ(Debug(), "") << "the debug line is written only after the file";
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  EXPECT_EQ(TitleColor(), ui::colors::Yellow);
}

TEST_F(PlayTest, ClosingTheWindowStopsTheMelodyFirst) {
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", enginetest::Patterned(600));
  Seam(w).btnPlay->Click();
  ASSERT_EQ(Mode(), media::Mode::Playing);
  // A settings file that cannot be replaced keeps the window open, so its state can be seen.
  std::filesystem::create_directory(File("Bytetune.dat"));
  Quit();
  // Must stop the test on failure: had the window closed, `w` would refer to a destroyed object in
  // the checks below.
  ASSERT_EQ(fmBytetune_01, &w);
  EXPECT_EQ(Mode(), media::Mode::NotReady);
  EXPECT_EQ(Title(), StoppedTitle());
  EXPECT_EQ(TitleColor(), ui::colors::White);
}

TEST_F(PlayTest, TheWindowsSampleReaderFollowsTheReadingMethodMenu) {
  TfmBytetune_01& w = Start();
  const std::string bytes = enginetest::Patterned(6'000);  // spread step 2: 3,000 bytes
  const text::String path = text::FromUtf8(folder.Write("tune.bin", bytes));
  auto buffer = std::make_unique<engine::SampleBuffer>();
  // A known filler shows how far a read has written. With 3,000 bytes read, index 3,000 is the
  // first that must still hold it.
  buffer->fill(0xEE);
  // Starts at a value no read can give, so the checks prove that ReadSample sets it.
  std::int32_t count = -1;

  ASSERT_TRUE(Seam(w).mnMethod_Zentai->Checked());
  EXPECT_TRUE(w.ReadSample(path, 2, engine::BlockSize, buffer->data(), count));
  EXPECT_EQ(count, 3'000);
  // With step 2 every second byte is taken, so index 1 of the sample is byte 2 of the file; the
  // head method below takes neighbouring bytes, and index 1 is byte 1.
  EXPECT_EQ((*buffer)[1], static_cast<std::uint8_t>(bytes[2]));
  EXPECT_EQ((*buffer)[3'000], 0xEE) << "bytes past the sample stay as they were";

  Seam(w).mnMethod_First->Click();
  EXPECT_TRUE(w.ReadSample(path, 1, engine::BlockSize, buffer->data(), count));
  EXPECT_EQ(count, 6'000);
  EXPECT_EQ((*buffer)[1], static_cast<std::uint8_t>(bytes[1]));
  // The same argument that the spread method took as its step yields no sample from this file
  // under the head method.
  EXPECT_FALSE(w.ReadSample(path, 2, engine::BlockSize, buffer->data(), count));
}

}  // namespace
