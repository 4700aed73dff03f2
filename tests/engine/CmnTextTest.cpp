/*
 * Checks three small text helpers against tables of cases; a failing case prints its input and the
 * loop goes on to the next.
 */
#include <gtest/gtest.h>

#include "common/BytetuneCmnText.h"

namespace {

using BytetuneCmn::FirstWord;
using BytetuneCmn::PadRight;
using BytetuneCmn::StripChar;

// White space at both ends goes first, then the first character of the fill pads, or the text is
// cut: "4142434445 4647 " trims to 15 characters and gets 29 blanks to reach 44. An empty fill
// adds nothing.
TEST(BytetuneCmnText, PadRight) {
  struct Case {
    std::string fill, text;
    int width;
    std::string expected;
  } cases[] = {
      {" ", "ab", 5, "ab   "},
      {" ", " \t ab \r\n", 5, "ab   "},
      {"*-", "ab", 4, "ab**"},
      {" ", "abcdef", 3, "abc"},
      {" ", "", 4, "    "},
      {" ", "ab", 0, ""},
      {"", "ab", 4, "ab"},
      {" ", "4142434445 4647 ", 44, "4142434445 4647" + std::string(29, ' ')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PadRight(c.fill, c.text, c.width), c.expected) << "'" << c.text << "' to " << c.width;
}

// Positions count from 1, and 0 acts like 1. Leading blanks are skipped, and a blank ends the word
// but a tab does not.
TEST(BytetuneCmnText, FirstWord) {
  struct Case {
    std::string text;
    int from;
    std::string expected;
  } cases[] = {
      {"100 %", 1, "100"}, {"  75 % ", 1, "75"}, {"abc def", 5, "def"}, {"abc def", 4, "def"},
      {"abc", 4, ""},      {"abc", 9, ""},       {"   ", 1, ""},       {"", 1, ""},
      {"a\tb c", 1, "a\tb"}, {"word", 0, "word"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstWord(c.text, c.from), c.expected) << "'" << c.text << "' from " << c.from;
}

TEST(BytetuneCmnText, StripChar) {
  struct Case {
    text::String text, separator, expected;
  } cases[] = {
      {"a b  c", " ", "abc"},
      {"", " ", ""},
      {"   ", " ", ""},
      {"abc", " ", "abc"},
      {"3. 民謡 (陰)"_sj, " ", "3.民謡(陰)"_sj},
      {"ハープ ＆ 筝"_sj, " ", "ハープ＆筝"_sj},
      {"a-b", "", "a-b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripChar(c.text, c.separator), c.expected) << "'" << c.text << "'";
}

}  // namespace
