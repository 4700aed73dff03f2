#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/text/Extension.h"
#include "platform/text/PathText.h"
#include "platform/text/Sjis.h"

namespace {

TEST(Sjis, ConvertsBothWays) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"abc\\", "abc\\"},                 // 0x5C stays a backslash, not a yen sign
      {"確認", "\x8A\x6D\x94\x46"},
      {"ソ", "\x83\x5C"},
      {"～", "\x81\x60"},                 // U+FF5E, as CP932 decodes 81 60
      {"ﾀﾝ", "\xC0\xDD"},                 // half-width katakana are single bytes
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::FromUtf8(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(text::ToUtf8(c.sjis), c.utf8) << c.utf8;
  }
}

TEST(Sjis, CharactersWithoutCp932FormFail) {
  EXPECT_FALSE(text::TryFromUtf8("caf\xC3\xA9"));      // é
  EXPECT_FALSE(text::TryFromUtf8("\xF0\x9F\x8E\xB5"));  // emoji
  EXPECT_THROW(text::FromUtf8("caf\xC3\xA9"), text::EncodingError);
}

TEST(Sjis, UndecodableBytesBecomeReplacementMarks) {
  EXPECT_EQ(text::ToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(text::ToUtf8("a\x83"), "a\xEF\xBF\xBD");  // a lead byte at the very end
}

TEST(Sjis, LiteralIsConvertedOnce) {
  const text::String& a = "確認"_sj;
  EXPECT_EQ(a, "\x8A\x6D\x94\x46");
  EXPECT_EQ(&a, &"確認"_sj);
}

TEST(Sjis, LastSeparatorSkipsTrailBytes) {
  // "C:\ソ\表" : ソ is 83 5C and 表 is 95 5C; only the real backslashes split.
  std::string path = "C:\\\x83\x5C\\\x95\x5C";
  EXPECT_EQ(text::FindLastSeparator(path, "\\:"), 5u);
  EXPECT_EQ(text::FindLastSeparator("\x83\x5C", "\\"), std::string::npos);
  EXPECT_EQ(text::FindLastSeparator("a/b/c", "/"), 3u);
}

TEST(Sjis, TrimRemovesBlanksAndControls) {
  EXPECT_EQ(text::Trim(" \t\r\nab c \x01"), "ab c");
  EXPECT_EQ(text::Trim("   "), "");
}

// Trail bytes that look like letters (パ is 83 70, a "p") are not folded; one that looks like a
// backslash (ソ 83 5C, 表 95 5C) ends no name.
TEST(Extension, FromTheNamesLastPeriodWithAsciiLettersOnlyFolded) {
  struct Case {
    const char* utf8;
    const char* extension;  // UTF-8
  } const cases[] = {
      {"/home/a/Photo.JpG", ".JPG"}, {"ソ.bmp", ".BMP"},   {"表/ソ.Txt", ".TXT"},
      {"画像.bmパ", ".BMパ"},          {"x.パp", ".パP"},     {"my.dir/data", ""},
      {"ソ.dir/表", ""},               {"a.txt.bak", ".BAK"}, {"readme", ""},
      {"trailing.", "."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::Extension(text::FromUtf8(c.utf8)), text::FromUtf8(c.extension)) << c.utf8;
}

// The CP932 text of a system path: "?" for each character without a CP932 form and each byte
// that is not part of valid UTF-8; exact only when no "?" was put in.
TEST(PathText, TextOfSystemPaths) {
  const struct {
    std::string path;
    std::string text;  // UTF-8 of the CP932 text
    bool exact;
  } cases[] = {
      {"/data/曲.bin", "/data/曲.bin", true},
      {"/曲〜1.bin", "/曲～1.bin", true},  // CP932 holds the wave dash in its one form
      {"x\ty\n", "x\ty\n", true},
      {"", "", true},
      {"/café.txt", "/caf?.txt", false},
      {"song 🎵.txt", "song ?.txt", false},
      {"노래", "??", false},
      {"a\xFF\xFE", "a??", false},
      {"\xE3\x81", "??", false},         // a character cut short
      {"\xC0\xAF", "??", false},         // an overlong "/" is no separator
      {"\xED\xA0\x80", "???", false},    // a surrogate half
      {"é表", "?表", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const text::PathText shown = text::TextOfPath(c.path);
    EXPECT_EQ(text::ToUtf8(shown.text), c.text);
    EXPECT_EQ(shown.exact, c.exact);
  }
}

TEST(PathText, CandidatesTryTheOtherFormsOfTheSevenCharacters) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(text::SystemPathCandidates("/a/b.bin"), Paths{"/a/b.bin"});
  EXPECT_EQ(text::SystemPathCandidates(text::FromUtf8("/曲～1.bin")), (Paths{"/曲～1.bin", "/曲〜1.bin"}));
  const Paths two = text::SystemPathCandidates(text::FromUtf8("￢－"));
  EXPECT_EQ(two, (Paths{"￢－", "¬－", "￢−", "¬−"}));
  // Six such characters give 64 paths, the last with every other form; a seventh adds none.
  const Paths six = text::SystemPathCandidates(text::FromUtf8("～－∥―￠￡"));
  ASSERT_EQ(six.size(), 64u);
  EXPECT_EQ(six.back(), "〜−‖—¢£");
  EXPECT_EQ(std::set<std::string>(six.begin(), six.end()).size(), 64u);
  EXPECT_EQ(text::SystemPathCandidates(text::FromUtf8("～－∥―￠￡￢")).size(), 64u);
}

}  // namespace
