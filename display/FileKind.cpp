/*
 * Tries the extension against a fixed text list first, then asks the picture loader, and falls
 * back to the dump when neither claims it.
 */
#include "display/FileKind.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/picture/Picture.h"
#include "platform/text/Extension.h"

namespace display {
namespace {

// Matched exactly, leading dot and capitals included, against what text::Extension returns.
constexpr std::array<std::string_view, 9> TextExtensions = {".TXT", ".C",    ".CPP",  ".H",   ".PAS",
                                                            ".JAVA", ".HTM", ".HTML", ".LOG"};

}  // namespace

FileView ViewOf(const text::String& path) {
  const text::String ext = text::Extension(path);
  if (std::find(TextExtensions.begin(), TextExtensions.end(), ext) != TextExtensions.end()) return FileView::Text;
  if (picture::ReadsExtension(ext)) return FileView::Picture;
  return FileView::Dump;
}

}  // namespace display
