#include "common/BytetuneCmnText.h"

#include <algorithm>

namespace BytetuneCmn {

text::String FirstWord(std::string_view s, std::int32_t k) {
  const auto from = static_cast<std::size_t>(std::max(k, 1) - 1);
  if (from >= s.size()) return {};
  const text::String rest = text::Trim(s.substr(from));
  return rest.substr(0, rest.find(' '));
}

text::String PadRight(std::string_view fill, std::string_view s, std::int32_t width) {
  if (width <= 0) return {};
  text::String result = text::Trim(s);
  const auto w = static_cast<std::size_t>(width);
  if (!fill.empty()) result.append(w, fill.front());
  if (result.size() > w) result.resize(w);
  return result;
}

text::String StripChar(std::string_view s, std::string_view separator) {
  if (separator.empty()) return text::String(s);
  // The text with one separator appended, taken apart at each separator in turn; what follows
  // the last separator found is dropped.
  const text::String t = text::String(s) + text::String(separator);
  text::String result;
  result.reserve(s.size());
  std::size_t pos = 0;
  for (std::size_t found; (found = t.find(separator, pos)) != text::String::npos;
       pos = found + separator.size())
    result.append(t, pos, found - pos);
  return result;
}

}  // namespace BytetuneCmn
