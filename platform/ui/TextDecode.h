#pragma once
// How the bytes of a row become the characters that a read-only text view draws.
#include <QFont>
#include <QRawFont>
#include <QString>
#include <string_view>
#include <vector>

#include "platform/textfile/TextRows.h"

namespace ui::detail {

// The bytes as text in `encoding`; bytes that are no character become U+FFFD.
QString DecodeRow(std::string_view bytes, textfile::TextEncoding encoding);

// CP932 bytes drawn one column a byte, as a dump needs them to line up: a character that the
// font cannot show at the width of its bytes, and a byte that is no character, become one mark
// a byte.
class ByteColumns {
 public:
  explicit ByteColumns(const QFont& font);
  // The text to draw; `marks` gets the positions of the marks in it.
  QString Decode(std::string_view bytes, std::vector<int>& marks) const;

 private:
  bool Shows(const QString& character, int columns) const;

  QRawFont raw_;
  qreal cell_ = 0;  // the width of one column
  QChar mark_;
};

}  // namespace ui::detail
