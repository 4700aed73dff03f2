/*
 * Turns a file into its dump text and maps a file offset to its places in that text. HexDump reads
 * block by block, gathers the digits and characters of one line side by side, and joins them when
 * the line is full. DumpPlaceOf reads no file: it relies on every full line having the same size,
 * so the line constants bind both functions.
 */
#include "hexdump/HexDump.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/BytetuneCmnText.h"
#include "engine/core/Sampling.h"

namespace hexdump {
namespace {

constexpr int BytesPerLine = 20;
constexpr int BytesPerGroup = 5;
constexpr int HexWidth = 44;     // 40 digits and a blank after each of the four groups
constexpr int LineLimit = 2000;  // the dump ends once more lines than this are complete
// 44 + 1 blank + 20 + CR LF = 67 bytes.
constexpr std::size_t FullLineSize = HexWidth + 1 + BytesPerLine + 2;

constexpr char HexDigits[] = "0123456789ABCDEF";

const text::String& Notice() {
  static const text::String notice = "\r\n"_sj + "★★★★★★★★★★★★★★★★★★\r\n"_sj +
                                     "★    これ以降の表示は省略        ★\r\n"_sj +
                                     "★★★★★★★★★★★★★★★★★★"_sj;
  return notice;
}

}  // namespace

std::optional<DumpPlace> DumpPlaceOf(std::int64_t offset) {
  constexpr std::int64_t shown = static_cast<std::int64_t>(LineLimit + 1) * BytesPerLine;
  if (offset < 0 || offset >= shown) return std::nullopt;
  const auto line = static_cast<std::uint64_t>(offset / BytesPerLine);
  const auto inLine = static_cast<std::uint64_t>(offset % BytesPerLine);
  const std::uint64_t start = line * FullLineSize;
  return DumpPlace{start + inLine * 2 + inLine / BytesPerGroup, start + HexWidth + 1 + inLine};
}

text::String HexDump(const text::String& path) {
  auto buffer = std::make_unique<engine::SampleBuffer>();
  text::String result;
  text::String hex;     // hex part of the line being built
  text::String chars;   // character part of the line being built
  hex.reserve(HexWidth);
  chars.reserve(BytesPerLine);
  // Kept across blocks, like hex and chars, so a line may begin in one block and end in the next.
  int inLine = 0;
  int lines = 0;
  for (std::int32_t block = 1;; ++block) {
    const engine::ReadResult r = engine::ReadBlock(path, block, engine::BlockSize, *buffer);
    if (!r.Read) break;
    if (block == 1) {
      const std::size_t lineCount = std::min(r.Count / BytesPerLine, LineLimit + 1) + 1;
      result.reserve(lineCount * FullLineSize + Notice().size());
    }
    for (std::int32_t i = 0; i < r.Count; ++i) {
      const std::uint8_t b = (*buffer)[static_cast<std::size_t>(i)];
      hex += HexDigits[b >> 4];
      hex += HexDigits[b & 0x0F];
      // One byte out for each byte in, or DumpPlaceOf's character offsets would shift.
      chars += b < 0x20 ? '.' : static_cast<char>(b);
      ++inLine;
      if (inLine % BytesPerGroup == 0) hex += ' ';
      if (inLine == BytesPerLine) {
        ++lines;
        result += hex;
        result += ' ';
        result += chars;
        result += "\r\n";
        hex.clear();
        chars.clear();
        inLine = 0;
        if (lines > LineLimit) {
          result += Notice();
          return result;
        }
      }
    }
  }
  // Padding stands in for the missing digits; an empty remainder still gives a line of blanks.
  result += BytetuneCmn::PadRight(" ", hex, HexWidth);
  result += ' ';
  result += chars;
  result += "\r\n";
  return result;
}

}  // namespace hexdump
