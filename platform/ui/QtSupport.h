#pragma once
// Conversions between the layer's values and Qt's, for the layer's own sources.
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/text/Sjis.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui::detail {

inline QString ToQString(const text::String& sjis) { return QString::fromStdString(text::ToUtf8(sjis)); }
inline QString Utf8ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }
// A shown text back in CP932; characters without a CP932 form become "?".
text::String FromQString(const QString& shown);

inline QColor ToQColor(RgbColor c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
QFont ToQFont(const FontSpec& font);

// Qt reads "&" in a caption as the accelerator mark, as the windows mean it; a bare caption for
// a widget that shows "&" literally doubles it.
QString LiteralAmpersands(const QString& s);

}  // namespace ui::detail
