#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpTexts.h"
#include "platform/text/Sjis.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kWideSpaceUtf8 = "\xE3\x80\x80";  // U+3000
constexpr std::string_view kWhiteSquare = "\x81\xA0";        // "□" in CP932
constexpr std::string_view kWideColon = "\x81\x46";          // "：" in CP932

struct Split {
  std::vector<std::string> lines;
  bool breakAtEnd = false;
};

// Cuts a text at its CR LF pairs; a CR LF at the very end is a break after the last line.
Split SplitLines(std::string_view text) {
  Split s;
  if (text.ends_with(kCrLf)) {
    s.breakAtEnd = true;
    text.remove_suffix(kCrLf.size());
  }
  for (;;) {
    std::size_t at = text.find(kCrLf);
    s.lines.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + kCrLf.size());
  }
  return s;
}

// Display column (one per byte) of the first "：" that is a character of its own; npos if none.
std::size_t ColonColumn(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!text::IsLeadByte(static_cast<unsigned char>(line[i]))) continue;
    if (line.substr(i, 2) == kWideColon) return i;
    ++i;
  }
  return std::string_view::npos;
}

struct TextCase {
  const char* name;
  std::function<text::String()> build;
  std::size_t lineCount;
  bool breakAtEnd;
};

const TextCase kTexts[] = {
    {"About", help::AboutText, 22, false},
    {"Usage", help::UsageText, 95, true},
    {"Uninstall", help::UninstallText, 8, false},
    {"History", help::HistoryText, 19, true},
};

TEST(HelpTexts, LineCountsAndFinalBreak) {
  for (const auto& t : kTexts) {
    Split s = SplitLines(t.build());
    EXPECT_EQ(s.lines.size(), t.lineCount) << t.name;
    EXPECT_EQ(s.breakAtEnd, t.breakAtEnd) << t.name;
  }
}

TEST(HelpTexts, AreValidCp932WithCleanLines) {
  for (const auto& t : kTexts) {
    const text::String sjis = t.build();
    const std::string utf8 = text::ToUtf8(sjis);
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << t.name << ": undecodable bytes";
    EXPECT_EQ(text::FromUtf8(utf8), sjis) << t.name;

    // Inside a line only printable characters: no lone CR or LF, no other control bytes, and
    // no blank at the end except where a line is a single blank.
    Split s = SplitLines(sjis);
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      const std::string& line = s.lines[i];
      for (unsigned char b : line) EXPECT_GE(b, 0x20) << t.name << " line " << i + 1;
      if (line != " ") {
        EXPECT_FALSE(line.ends_with(' ')) << t.name << " line " << i + 1;
      }
    }
  }
}

TEST(HelpTexts, WideSpacesOnlyOnTheUsageListLines) {
  const std::vector<std::size_t> usageLines = {50, 51, 52, 53, 61, 62, 73, 74, 93};
  for (const auto& t : kTexts) {
    std::vector<std::size_t> found;
    Split s = SplitLines(t.build());
    for (std::size_t i = 0; i < s.lines.size(); ++i)
      if (text::ToUtf8(s.lines[i]).find(kWideSpaceUtf8) != std::string::npos) found.push_back(i + 1);
    EXPECT_EQ(found, std::string_view(t.name) == "Usage" ? usageLines : std::vector<std::size_t>{})
        << t.name;
  }
}

// The lists pad their names with wide spaces, blanks and half-width katakana so that the
// colons line up in the fixed-pitch font, where a double-byte character takes two columns.
TEST(HelpTexts, UsageListColonsStandInOneColumn) {
  struct List {
    std::size_t first, last;
  } lists[] = {{49, 53}, {60, 65}, {72, 76}, {93, 95}};
  Split s = SplitLines(help::UsageText());
  ASSERT_EQ(s.lines.size(), 95u);
  for (const auto& list : lists) {
    const std::size_t column = ColonColumn(s.lines[list.first - 1]);
    ASSERT_NE(column, std::string_view::npos) << "line " << list.first;
    for (std::size_t n = list.first + 1; n <= list.last; ++n)
      EXPECT_EQ(ColonColumn(s.lines[n - 1]), column) << "line " << n;
  }
}

TEST(HelpTexts, AboutBoxAndHeading) {
  Split s = SplitLines(help::AboutText());
  ASSERT_EQ(s.lines.size(), 22u);
  std::string box;
  for (int i = 0; i < 37; ++i) box += kWhiteSquare;
  EXPECT_EQ(s.lines[0], box);
  EXPECT_EQ(s.lines[7], box);
  for (std::size_t n = 2; n <= 7; ++n)
    EXPECT_TRUE(s.lines[n - 1].starts_with(kWhiteSquare)) << "line " << n;
  EXPECT_EQ(s.lines[2], "□  バイトチューン  Ver 1.3"_sj);

  // The credit: "□", eight blanks, the year; the e-mail address lines up under its text.
  const std::string credit = std::string(kWhiteSquare) + "        ";
  EXPECT_TRUE(s.lines[4].starts_with(credit + "2026 ")) << text::ToUtf8(s.lines[4]);
  EXPECT_TRUE(s.lines[5].starts_with(credit)) << text::ToUtf8(s.lines[5]);
  EXPECT_NE(s.lines[5][credit.size()], ' ');
}

TEST(HelpTexts, AboutSectionsLayout) {
  Split s = SplitLines(help::AboutText());
  ASSERT_EQ(s.lines.size(), 22u);
  for (std::size_t n : {9, 11, 14, 18}) EXPECT_EQ(s.lines[n - 1], "") << "line " << n;
  for (std::size_t n : {13, 16, 20, 21})
    EXPECT_TRUE(s.lines[n - 1].starts_with("   ・"_sj)) << "line " << n;
  for (std::size_t n : {17, 22}) EXPECT_TRUE(s.lines[n - 1].starts_with("  ")) << "line " << n;
  EXPECT_NE(s.lines[16].find("https://example.org/bytetune/"), std::string::npos);
  EXPECT_NE(s.lines[21].find("bytetune@example.org"), std::string::npos);
}

TEST(HelpTexts, UninstallEndsWithASingleBlank) {
  Split s = SplitLines(help::UninstallText());
  EXPECT_EQ(s.lines.back(), " ");
  EXPECT_FALSE(s.breakAtEnd);
}

TEST(HelpTexts, HistoryDistributionLineIsAnItem) {
  Split s = SplitLines(help::HistoryText());
  ASSERT_EQ(s.lines.size(), 19u);
  EXPECT_EQ(s.lines[5], "2003.01.19 Ver 1.1");
  EXPECT_TRUE(s.lines[6].starts_with(" ・"_sj)) << text::ToUtf8(s.lines[6]);
  EXPECT_EQ(s.lines[7], "");
}

}  // namespace
