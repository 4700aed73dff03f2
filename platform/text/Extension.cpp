#include "platform/text/Extension.h"

namespace text {

String Extension(std::string_view cp932Path) {
  const std::size_t separator = FindLastSeparator(cp932Path, "/");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  // A period is never the trail byte of a double-byte character, so the last one is real.
  const std::size_t period = cp932Path.rfind('.');
  if (period == std::string_view::npos || period < nameStart) return {};
  String ext(cp932Path.substr(period));
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const auto b = static_cast<unsigned char>(ext[i]);
    if (IsLeadByte(b)) {
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      ext[i] = static_cast<char>(b - 'a' + 'A');
    }
  }
  return ext;
}

}  // namespace text
