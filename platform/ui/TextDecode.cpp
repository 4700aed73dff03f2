#include "platform/ui/TextDecode.h"

#include <QFontDatabase>
#include <cmath>

#include "platform/text/Sjis.h"

namespace ui::detail {
namespace {

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

}  // namespace

QString DecodeRow(std::string_view bytes, textfile::TextEncoding encoding) {
  if (encoding == textfile::TextEncoding::Utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromStdString(text::ToUtf8(bytes));
}

ByteColumns::ByteColumns(const QFont& font) : raw_(QRawFont::fromFont(font, QFontDatabase::Japanese)) {
  const QList<quint32> zero = raw_.glyphIndexesForString(QStringLiteral("0"));
  if (!zero.isEmpty()) cell_ = raw_.advancesForGlyphIndexes(zero).value(0).x();
  // A dot of one column, unlike any character of a dump.
  for (const QChar candidate : {QChar(0x00B7), QChar(0xFF65), QChar('?')}) {
    mark_ = candidate;
    if (Shows(QString(candidate), 1)) break;
  }
}

bool ByteColumns::Shows(const QString& character, int columns) const {
  if (!raw_.isValid() || cell_ <= 0 || character.isEmpty() || character.contains(QChar(0xFFFD))) return false;
  const QList<uint> ucs4 = character.toUcs4();
  if (ucs4.size() != 1 || !raw_.supportsCharacter(ucs4[0]) || QChar::category(ucs4[0]) == QChar::Other_Control)
    return false;
  const QList<quint32> glyphs = raw_.glyphIndexesForString(character);
  if (glyphs.size() != 1 || glyphs[0] == 0) return false;
  const qreal advance = raw_.advancesForGlyphIndexes(glyphs).value(0).x();
  return std::abs(advance - columns * cell_) < 0.5;
}

QString ByteColumns::Decode(std::string_view bytes, std::vector<int>& marks) const {
  QString out;
  marks.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::size_t size =
        text::IsLeadByte(b) && i + 1 < bytes.size() && IsTrailByte(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
    const QString character = QString::fromStdString(text::ToUtf8(bytes.substr(i, size)));
    if (Shows(character, static_cast<int>(size))) {
      out += character;
    } else {
      for (std::size_t k = 0; k < size; ++k) {
        marks.push_back(static_cast<int>(out.size()));
        out += mark_;
      }
    }
    i += size;
  }
  return out;
}

}  // namespace ui::detail
