// The hex dump over any file: read back, its lines give exactly the first 40,020 bytes of the
// file (or all of a shorter one) in the dump's fixed columns, followed by the notice or by the
// last, partial line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzFile.h"
#include "hexdump/HexDump.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "hex dump: %s\n", what);
  std::abort();
}

constexpr std::size_t kLineBytes = 20, kShownLines = 2001, kHexWidth = 44;

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  Fail("a character that is no upper-case hex digit");
}

// Checks one dump line of `count` bytes against the file's bytes at `bytes`.
void CheckLine(std::string_view line, const std::uint8_t* bytes, std::size_t count) {
  if (line.size() != kHexWidth + 1 + count) Fail("a line of the wrong length");
  std::size_t column = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int value = Digit(line[column]) * 16 + Digit(line[column + 1]);
    if (value != bytes[i]) Fail("hex digits that differ from the file");
    column += 2;
    if (i % 5 == 4) {
      if (line[column] != ' ') Fail("a group of five without its blank");
      ++column;
    }
  }
  for (; column <= kHexWidth; ++column)
    if (line[column] != ' ') Fail("no blanks after the hex part");
  for (std::size_t i = 0; i < count; ++i) {
    const char expected = bytes[i] < 0x20 ? '.' : static_cast<char>(bytes[i]);
    if (line[kHexWidth + 1 + i] != expected) Fail("a character part that differs from the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const text::String dump = hexdump::HexDump(fuzzsupport::WriteScratchFile("dump", data, size));
  const std::size_t fullLines = std::min(size / kLineBytes, kShownLines);
  std::size_t at = 0;
  for (std::size_t n = 0; n < fullLines; ++n) {
    const std::size_t end = dump.find("\r\n", at);
    if (end == std::string::npos) Fail("a full line without its line break");
    CheckLine(std::string_view(dump).substr(at, end - at), data + n * kLineBytes, kLineBytes);
    at = end + 2;
  }
  const std::string_view rest = std::string_view(dump).substr(at);
  if (size >= kShownLines * kLineBytes) {
    const text::String notice = "\r\n"_sj + "★★★★★★★★★★★★★★★★★★\r\n"_sj +
                                "★    これ以降の表示は省略        ★\r\n"_sj + "★★★★★★★★★★★★★★★★★★"_sj;
    if (rest != notice) Fail("no notice after the last line shown");
    return 0;
  }
  if (!rest.ends_with("\r\n")) Fail("a last line without its line break");
  CheckLine(rest.substr(0, rest.size() - 2), data + fullLines * kLineBytes, size % kLineBytes);
  return 0;
}
