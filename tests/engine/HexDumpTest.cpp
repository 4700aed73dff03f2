/*
 * Checks the text dump of a file's bytes: its line layout, the limit on its length with the notice
 * that follows, and the place of each byte in it. The tests write files into a temporary folder,
 * dump them and compare the result with lines put together from the constants and helpers below.
 * Long dumps go through ExpectSameText, and patterned bytes reveal one taken from a wrong offset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hexdump/HexDump.h"
#include "platform/error/Error.h"
#include "tests/engine/EngineTestData.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::TempDir;

// The width before the character column: four groups of ten digits, three blanks between them and
// two after, 40 + 3 + 2 = 45.
const std::string Blanks45(45, ' ');
const std::string FullLineA = "4141414141 4141414141 4141414141 4141414141  AAAAAAAAAAAAAAAAAAAA\r\n";

// Begins with a line break of its own, which leaves an empty line after the last dump line, and
// ends without one.
text::String Notice() {
  return "\r\n"_sj + "★★★★★★★★★★★★★★★★★★\r\n"_sj + "★    これ以降の表示は省略        ★\r\n"_sj +
         "★★★★★★★★★★★★★★★★★★"_sj;
}

// Compares long dumps, reporting the first difference instead of both texts.
void ExpectSameText(const std::string& actual, const std::string& expected) {
  // Stops at the end of the shorter text, so the texts are equal only if both ends are reached. If
  // one is a prefix of the other, its excerpt is empty.
  auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a == actual.end() && e == expected.end()) return;
  const auto at = a - actual.begin();
  ADD_FAILURE() << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
                << at << ": '" << actual.substr(at, 40) << "' instead of '" << expected.substr(at, 40) << "'";
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A last line is written even when no bytes are left for it, as after exactly 20. Only bytes below
// 0x20 turn into periods; 0x7F and above stay as they are.
TEST(HexDump, ShortFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string dump;
  } cases[] = {
      {"empty", "", Blanks45 + "\r\n"},
      {"ABCDEFG", "ABCDEFG", "4142434445 4647" + std::string(29, ' ') + " ABCDEFG\r\n"},
      {"twenty bytes", "Hello, world! 12345\n",
       "48656C6C6F 2C20776F72 6C64212031 323334350A  Hello, world! 12345.\r\n" + Blanks45 + "\r\n"},
      {"five bytes", "AAAAA", "4141414141" + std::string(34, ' ') + " AAAAA\r\n"},
      {"byte classes", std::string("\x09\x0A\x0D\x20\x7F\x80\xAB\xFF\x00\x1F", 10),
       "090A0D207F 80ABFF001F" + std::string(23, ' ') + " ... \x7F\x80\xAB\xFF..\r\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("d.bin", c.bytes);
    EXPECT_EQ(hexdump::HexDump(path), c.dump) << c.what;
  }
}

TEST(HexDump, LineLimit) {
  TempDir dir;
  // 40,019 bytes: 2,000 full lines and a last line of 19 bytes, no notice.
  std::string dump = hexdump::HexDump(dir.Write("a", std::string(40'019, 'A')));
  // 19 bytes give 38 digits and three blanks, 41 characters, so four more blanks bring the text to
  // column 45.
  std::string last = "4141414141 4141414141 4141414141 41414141" + std::string(3, ' ') + " " +
                     std::string(19, 'A') + "\r\n";
  ExpectSameText(dump, Repeat(FullLineA, 2000) + last);

  // 40,020 bytes and more: 2,001 full lines, then the notice, although nothing is left out.
  const std::string limited = Repeat(FullLineA, 2001) + Notice();
  ExpectSameText(hexdump::HexDump(dir.Write("b", std::string(40'020, 'A'))), limited);
  ExpectSameText(hexdump::HexDump(dir.Write("c", std::string(1'000'000, 'A'))), limited);
}

TEST(HexDump, LargeFilesShowTheirFirstBytes) {
  TempDir dir;
  const std::string bytes = enginetest::Patterned(450'000);
  const text::String whole = hexdump::HexDump(dir.Write("big", bytes));
  const text::String head = hexdump::HexDump(dir.Write("head", bytes.substr(0, 40'020)));
  ExpectSameText(whole, head);
  // A full line takes 45 + 20 + 2 = 67 bytes, line break included.
  EXPECT_EQ(whole.size(), 2001u * 67 + Notice().size());
}

TEST(HexDump, NoticeLinesFormAFrame) {
  // Sizes are in Shift-JIS bytes, two for each full-width character: 18 stars make 36, and so do
  // 12 such characters and 12 blanks.
  EXPECT_EQ("★★★★★★★★★★★★★★★★★★"_sj.size(), 36u);
  EXPECT_EQ("★    これ以降の表示は省略        ★"_sj.size(), 36u);
}

// Every byte the dump shows is found at its place, in a full dump and in a short one's partial
// last line; the bytes it leaves out have none.
TEST(HexDump, PlaceOfEachByteShown) {
  TempDir dir;
  const std::string bytes = enginetest::Patterned(45'000);
  // 45,000 bytes run past the limit; 47 make two full lines and one of seven bytes.
  for (const std::size_t size : {bytes.size(), std::size_t{47}}) {
    SCOPED_TRACE(size);
    const text::String dump = hexdump::HexDump(dir.Write("p", bytes.substr(0, size)));
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 40'020); ++i) {
      const std::optional<hexdump::DumpPlace> place = hexdump::DumpPlaceOf(static_cast<std::int64_t>(i));
      ASSERT_TRUE(place) << i;
      const auto b = static_cast<unsigned char>(bytes[i]);
      ASSERT_EQ(dump[place->Hex], "0123456789ABCDEF"[b >> 4]) << i;
      ASSERT_EQ(dump[place->Hex + 1], "0123456789ABCDEF"[b & 15]) << i;
      ASSERT_EQ(dump[place->Char], b < 0x20 ? '.' : static_cast<char>(b)) << i;
    }
  }
  for (const std::int64_t outside : {std::int64_t{-1}, std::int64_t{40'020}, std::int64_t{44'999}})
    EXPECT_FALSE(hexdump::DumpPlaceOf(outside)) << outside;
}

TEST(HexDump, UnreadableFileRaises) {
  TempDir dir;
  EXPECT_THROW(hexdump::HexDump(dir.Path() + "missing"), platform::FileOpenError);
}

}  // namespace
