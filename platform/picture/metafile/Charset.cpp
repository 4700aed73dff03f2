/*
 * Cuts text bytes into characters by the lead bytes of the character set, converts each piece on
 * its own through iconv, and keeps the number of bytes that each took. That byte count is what
 * lets DecodeWithAdvances add up per-byte advances without losing its place, even where a piece
 * does not decode and becomes U+FFFD.
 */
#include "platform/picture/metafile/Charset.h"

#include <iconv.h>

namespace picture::metafile {
namespace {

struct Encoding {
  const char* iconvName;
  bool (*isLead)(unsigned char);  // null for single-byte sets
};

// Bytes 0xA0 to 0xDF stay single because half-width katakana lie there: 0xB1 is a whole character,
// while 0x82 takes the next byte with it.
bool SjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool EastAsianLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

Encoding EncodingOf(std::uint8_t charset) {
  switch (charset) {
    case 0: return {"CP1252", nullptr};     // ANSI
    case 2: return {"ISO-8859-1", nullptr};  // symbol fonts take the bytes as they are
    case 77: return {"MACINTOSH", nullptr};
    case 129: return {"CP949", EastAsianLead};
    case 130: return {"JOHAB", EastAsianLead};
    case 134: return {"CP936", EastAsianLead};
    case 136: return {"CP950", EastAsianLead};
    case 161: return {"CP1253", nullptr};
    case 162: return {"CP1254", nullptr};
    case 163: return {"CP1258", nullptr};
    case 177: return {"CP1255", nullptr};
    case 178: return {"CP1256", nullptr};
    case 186: return {"CP1257", nullptr};
    case 204: return {"CP1251", nullptr};
    case 222: return {"CP874", nullptr};
    case 238: return {"CP1250", nullptr};
    default: return {"CP932", SjisLead};  // Shift-JIS, the system's own set, and unknown sets
  }
}

// Converts one character's bytes; an empty result means they do not decode.
QString DecodeOne(iconv_t cd, std::string_view in) {
  char16_t out[8];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = reinterpret_cast<char*>(out);
  std::size_t dstLeft = sizeof out;
  // Puts the shared descriptor back in its initial state, so a piece that failed cannot affect the
  // next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
    return {};
  // The length is in UTF-16 units: if 14 of the 16 bytes are left, (16 - 14) / 2 gives one unit.
  return QString::fromUtf16(out, (sizeof out - dstLeft) / sizeof(char16_t));
}

}  // namespace

std::vector<CodedChar> DecodeCharset(std::string_view bytes, std::uint8_t charset) {
  const Encoding enc = EncodingOf(charset);
  std::vector<CodedChar> chars;
  chars.reserve(bytes.size());
  iconv_t cd = iconv_open("UTF-16LE", enc.iconvName);
  const bool open = cd != reinterpret_cast<iconv_t>(-1);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // A lead byte that ends the input is taken alone, so `substr` and `i` stay within the bytes.
    std::size_t n = (enc.isLead && enc.isLead(b) && i + 1 < bytes.size()) ? 2 : 1;
    QString text = open ? DecodeOne(cd, bytes.substr(i, n)) : QString();
    if (text.isEmpty()) text = QString(QChar(0xFFFD));
    chars.push_back({std::move(text), n});
    i += n;
  }
  if (open) iconv_close(cd);
  return chars;
}

QString Joined(const std::vector<CodedChar>& chars) {
  QString s;
  for (const auto& c : chars) s += c.text;
  return s;
}

DecodedText DecodeWithAdvances(std::string_view bytes, const std::vector<double>& byteAdvances,
                               std::uint8_t charset) {
  DecodedText out;
  const std::vector<CodedChar> chars = DecodeCharset(bytes, charset);
  std::size_t at = 0;
  for (const CodedChar& c : chars) {
    out.text += c.text;
    if (!byteAdvances.empty()) {
      double sum = 0;
      for (std::size_t k = 0; k < c.bytes && at + k < byteAdvances.size(); ++k)
        sum += byteAdvances[at + k];
      out.advances.push_back(sum);
      // The later units of a character get 0, which keeps one advance per UTF-16 unit while the
      // total width stays the same.
      for (qsizetype k = 1; k < c.text.size(); ++k) out.advances.push_back(0);
    }
    at += c.bytes;
  }
  return out;
}

}  // namespace picture::metafile
