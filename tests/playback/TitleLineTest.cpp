// The title line's split of a path into name and folder, and the labels of the choice line.
#include <gtest/gtest.h>

#include "tests/playback/PlaybackSupport.h"

namespace {

using playbacktest::PlaybackFixture;
using playbacktest::Utf8;

class TitleLineTest : public PlaybackFixture {};

TEST_F(TitleLineTest, ThePathIsSplitAtItsLastSlashAndShownOnOneLine) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"pic.jpg", " pic.jpg --- "},
      {"", " "},
      {"/home/user/曲/tune.mid", " tune.mid --- /home/user/曲/"},
      // "\" and ":" are characters of a name, also as the second byte of ソ and 表.
      {"/data/C:\\ソ表.txt", " C:\\ソ表.txt --- /data/"},
      {"/music/song 1:2.bin", " song 1:2.bin --- /music/"},
      {"/data/ソ/表", " 表 --- /data/ソ/"},
      // A line feed, carriage return or tab in a name is shown as a mark of its own.
      {"/a\nb/c\rd\te.bin", " c←d→e.bin --- /a↓b/"},
  };
  TfmBytetune_01& w = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    w.ShowTitle(text::FromUtf8(c.path), false);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(TitleColor(), ui::colors::White);
  }
  w.ShowTitle(text::FromUtf8("/music/a.bin"), true);
  EXPECT_EQ(Title(), " [Play] a.bin --- /music/");
  EXPECT_EQ(TitleColor(), ui::colors::Lime);
}

TEST_F(TitleLineTest, TheChoiceLineNamesTheMethodAndTheBoldEntriesWhilePlaying) {
  TfmBytetune_01& w = Start();
  Seam(w).mnMethod_First->Click();
  w.SetDefaultEntry(Seam(w).mnOnkai_Okinawa);
  w.SetDefaultEntry(Seam(w).mnTone_KotoHarp);  // no rhythm entry is bold: that menu adds nothing
  w.ShowTitle(text::FromUtf8("/a"), true);
  EXPECT_EQ(ChoiceLine(), "画像の先頭部分 沖縄 筝＆ハープ");
  w.ShowTitle(text::FromUtf8("/a"), false);
  EXPECT_EQ(ChoiceLine(), "");
}

TEST_F(TitleLineTest, AMenuLabelIsTheCaptionWithoutItsNumberAndBlanks) {
  const struct {
    const char* caption;
    const char* label;
  } cases[] = {
      {"2. 画像全体を均等に", "画像全体を均等に"},
      {"3. 民謡 (陰)", "民謡(陰)"},
      {"4. ハープ ＆ 筝", "ハープ＆筝"},  // the full-width ＆ is no blank
      {"4. ﾀﾝ・ﾀﾀ・ﾀﾝ・ﾀﾝ", "ﾀﾝ・ﾀﾀ・ﾀﾝ・ﾀﾝ"},
      {"沖縄", "沖縄"},
      {"1.  a  b\t", "ab"},
      {"", ""},
  };
  TfmBytetune_01& w = Create();
  for (const auto& c : cases) EXPECT_EQ(Utf8(w.MenuLabel(text::FromUtf8(c.caption))), c.label) << c.caption;
}

}  // namespace
