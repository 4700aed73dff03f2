// Text bytes of WMF and ANSI EMF records decode in the font's character set, one advance per
// character however many bytes it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picture/metafile/Charset.h"

namespace picture::metafile {
namespace {

// byteAdvances has one entry per input byte, advances one per decoded character; a two-byte
// character gets the sum of its bytes' entries.
struct CharsetCase {
  const char* name;
  std::string bytes;
  std::uint8_t charset;
  const char* utf8;
  std::vector<double> byteAdvances;
  std::vector<double> advances;
};

// In ShiftJisAfterAscii the advances 5, 7, 8 become 5 for the A and 7 + 8 = 15 for the kana. A
// lead byte with nothing after it turns into U+FFFD and keeps its own advance.
const CharsetCase kCases[] = {
    {"ShiftJis", "\x93\xfa\x96\x7b", 128, "日本", {10, 10, 10, 10}, {20, 20}},
    {"ShiftJisAfterAscii", "A\x82\xa0", 128, "Aあ", {5, 7, 8}, {5, 15}},
    {"SystemSetIsShiftJis", "\x83\x65", 1, "テ", {}, {}},
    {"GbOfChineseWriters", "\xc8\xd5\xb1\xbe", 134, "日本", {}, {}},
    {"Ansi", "caf\xe9", 0, "café", {}, {}},
    {"Cyrillic", "\xc0", 204, "А", {}, {}},
    {"LeadByteAtTheEnd", "a\x93", 128, "a\xEF\xBF\xBD", {1, 2}, {1, 2}},
    {"UndefinedPair", "\x85\x40", 128, "\xEF\xBF\xBD", {}, {}},
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(Decode, GivesCharactersAndTheirAdvances) {
  const CharsetCase& c = GetParam();
  // Cases without byte advances expect none back, so an empty list must not be filled with zeros.
  const DecodedText d = DecodeWithAdvances(c.bytes, c.byteAdvances, c.charset);
  EXPECT_EQ(d.text.toStdString(), c.utf8);
  EXPECT_EQ(d.advances, c.advances);
}

INSTANTIATE_TEST_SUITE_P(Cases, Decode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picture::metafile
