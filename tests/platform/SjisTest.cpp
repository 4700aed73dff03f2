#include <gtest/gtest.h>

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

}  // namespace
