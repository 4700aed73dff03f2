/*
 * Chooses a file's view from its path alone, without opening the file. ViewOf takes the
 * upper-cased result of Extension and looks it up in two fixed lists; a name found in neither, or
 * with no extension, falls through to the dump.
 */
#include "display/FileKind.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace display {
namespace {

// Entries need the period and capitals, since ViewOf compares them exactly with what Extension
// returns.
constexpr std::array<std::string_view, 9> TextExtensions = {".TXT", ".C",    ".CPP",  ".H",   ".PAS",
                                                            ".JAVA", ".HTM", ".HTML", ".LOG"};
constexpr std::array<std::string_view, 6> PictureExtensions = {".JPG", ".JPEG", ".BMP",
                                                               ".ICO", ".EMF",  ".WMF"};

}  // namespace

text::String Extension(const text::String& path) {
  const std::size_t separator = text::FindLastSeparator(path, "/");
  const std::size_t nameStart = separator == text::String::npos ? 0 : separator + 1;
  // A period is never the trail byte of a double-byte character, so the last one is real.
  const std::size_t period = path.rfind('.');
  // For "/a.b/c" the last period is at 2 but the name starts at 5, so the result is empty.
  if (period == text::String::npos || period < nameStart) return {};
  text::String ext = path.substr(period);
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const auto b = static_cast<unsigned char>(ext[i]);
    // A trail byte can have the value of an ASCII letter; changing it would turn the character
    // into another one, so it is skipped.
    if (text::IsLeadByte(b)) {
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      ext[i] = static_cast<char>(b - 'a' + 'A');
    }
  }
  return ext;
}

FileView ViewOf(const text::String& path) {
  const text::String ext = Extension(path);
  auto among = [&](const auto& list) { return std::find(list.begin(), list.end(), ext) != list.end(); };
  if (among(TextExtensions)) return FileView::Text;
  if (among(PictureExtensions)) return FileView::Picture;
  return FileView::Dump;
}

}  // namespace display
