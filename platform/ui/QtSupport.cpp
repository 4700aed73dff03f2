/*
 * Converts text and fonts between the layer's types and Qt's.
 */
#include "platform/ui/QtSupport.h"

namespace ui::detail {

text::String FromQString(const QString& shown) {
  const std::string utf8 = shown.toStdString();
  if (auto whole = text::TryFromUtf8(utf8)) return *std::move(whole);
  text::String out;
  for (qsizetype i = 0; i < shown.size();) {
    // A surrogate pair is tried as one character, so it yields one "?" at most.
    const qsizetype n = shown.at(i).isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
    auto one = text::TryFromUtf8(shown.mid(i, n).toStdString());
    out += one ? *one : text::String("?");
    i += n;
  }
  return out;
}

QFont ToQFont(const FontSpec& font) {
  QFont f(ToQString(font.Name));
  // The sign of Height is dropped: -12 and 12 both give 12 pixels, 0 gives 1.
  f.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
  f.setBold(font.Bold);
  return f;
}

QString LiteralAmpersands(const QString& s) {
  QString out = s;
  out.replace(QLatin1Char('&'), QLatin1String("&&"));
  return out;
}

}  // namespace ui::detail
