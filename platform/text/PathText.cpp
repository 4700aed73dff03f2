#include "platform/text/PathText.h"

#include <algorithm>
#include <iterator>

namespace text {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`; 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t n;
  char32_t min;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (s.size() < n) return 0;
  char32_t code = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// The forms that CP932 decodes to (UTF-8), each with the form that Linux names usually hold.
constexpr std::string_view kAmbiguous[][2] = {
    {"\xEF\xBD\x9E", "\xE3\x80\x9C"},  // ～ U+FF5E, 〜 U+301C
    {"\xEF\xBC\x8D", "\xE2\x88\x92"},  // － U+FF0D, − U+2212
    {"\xE2\x88\xA5", "\xE2\x80\x96"},  // ∥ U+2225, ‖ U+2016
    {"\xE2\x80\x95", "\xE2\x80\x94"},  // ― U+2015, — U+2014
    {"\xEF\xBF\xA0", "\xC2\xA2"},      // ￠ U+FFE0, ¢ U+00A2
    {"\xEF\xBF\xA1", "\xC2\xA3"},      // ￡ U+FFE1, £ U+00A3
    {"\xEF\xBF\xA2", "\xC2\xAC"},      // ￢ U+FFE2, ¬ U+00AC
};

}  // namespace

PathText TextOfPath(std::string_view systemPath) {
  PathText result{{}, true};
  // Whole runs that convert go through at once; a run stops before a sequence that does not.
  std::size_t i = 0;
  while (i < systemPath.size()) {
    std::size_t end = i;
    while (end < systemPath.size()) {
      const std::size_t n = Utf8SequenceLength(systemPath.substr(end));
      if (n == 0) break;
      end += n;
    }
    if (end > i) {
      if (auto whole = TryFromUtf8(systemPath.substr(i, end - i))) {
        result.text += *whole;
        i = end;
        continue;
      }
      // Some character of the run has no CP932 form: convert it one character at a time.
      while (i < end) {
        const std::size_t n = Utf8SequenceLength(systemPath.substr(i));
        if (auto one = TryFromUtf8(systemPath.substr(i, n))) {
          result.text += *one;
        } else {
          result.text += '?';
          result.exact = false;
        }
        i += n;
      }
      continue;
    }
    result.text += '?';  // a byte that is not valid UTF-8
    result.exact = false;
    ++i;
  }
  return result;
}

std::vector<std::string> SystemPathCandidates(std::string_view cp932, std::size_t limit) {
  const std::string plain = ToUtf8(cp932);
  struct Place {
    std::size_t at;
    std::size_t form;  // row of kAmbiguous
  };
  std::vector<Place> places;
  for (std::size_t i = 0; i < plain.size();) {
    bool found = false;
    for (std::size_t f = 0; f < std::size(kAmbiguous) && !found; ++f) {
      if (std::string_view(plain).substr(i).starts_with(kAmbiguous[f][0])) {
        places.push_back({i, f});
        i += kAmbiguous[f][0].size();
        found = true;
      }
    }
    if (!found) ++i;
  }
  // Candidate k takes the other form at each place whose bit is set in k.
  std::vector<std::string> candidates;
  const std::size_t varied = std::min<std::size_t>(places.size(), 20);
  for (std::size_t k = 0; k < (std::size_t{1} << varied) && candidates.size() < limit; ++k) {
    std::string path;
    std::size_t from = 0;
    for (std::size_t p = 0; p < varied; ++p) {
      const Place& place = places[p];
      path.append(plain, from, place.at - from);
      path += kAmbiguous[place.form][(k >> p) & 1];
      from = place.at + kAmbiguous[place.form][0].size();
    }
    path.append(plain, from);
    candidates.push_back(std::move(path));
  }
  return candidates;
}

std::string FolderOf(std::string_view systemPath) {
  const std::size_t slash = systemPath.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view() : systemPath.substr(0, slash + 1));
}

std::string NameOf(std::string_view systemPath) {
  return std::string(systemPath.substr(systemPath.rfind('/') + 1));
}

}  // namespace text
