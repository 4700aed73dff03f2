#include "platform/text/Sjis.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace text {
namespace {

// One conversion through iconv. Returns false on a character that the target lacks; when
// `replace` is set, undecodable input bytes become `replacement` instead.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool replace,
             std::string_view replacement) {
  // Both encodings code ASCII as ASCII; most names and texts are, and need no converter loaded.
  if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(in);
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[4096];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (!replace) {
      ok = false;
      break;
    }
    // EILSEQ or EINVAL (a lead byte at the end): skip one byte and mark it.
    out.append(replacement);
    ++src;
    --srcLeft;
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::optional<String> TryFromUtf8(std::string_view utf8) {
  std::string out;
  if (!Convert("CP932", "UTF-8", utf8, out, false, {})) return std::nullopt;
  return out;
}

String FromUtf8(std::string_view utf8) {
  auto r = TryFromUtf8(utf8);
  if (!r) throw EncodingError{std::string(utf8)};
  return *r;
}

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  Convert("UTF-8", "CP932", sjis, out, true, "\xEF\xBF\xBD");
  return out;
}

std::size_t FindLastSeparator(std::string_view s, std::string_view separators) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b)) {
      ++i;  // the trail byte is part of this character, never a separator
      continue;
    }
    if (separators.find(s[i]) != std::string_view::npos) found = i;
  }
  return found;
}

String Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return String(s.substr(b, e - b));
}

}  // namespace text
