#pragma once
// The drawing objects and constants that both metafile formats share: pens, brushes, fonts,
// regions and the values of the modes that records set.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace picture::metafile {

// A COLORREF: 0x00BBGGRR.
inline QColor ColorRef(std::uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

namespace gdi {
// Pen styles (low bits), end caps, joins and the geometric flag.
constexpr std::uint32_t kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3,
                        kPsDashDotDot = 4, kPsNull = 5, kPsStyleMask = 0xF;
constexpr std::uint32_t kPsEndcapSquare = 0x100, kPsEndcapFlat = 0x200, kPsEndcapMask = 0xF00;
constexpr std::uint32_t kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000, kPsJoinMask = 0xF000;
// Brush styles and hatches.
constexpr std::uint32_t kBsSolid = 0, kBsNull = 1, kBsHatched = 2, kBsPattern = 3,
                        kBsDibPattern = 5, kBsDibPatternPt = 6;
// Background modes, fill modes, map modes, raster operations of pens.
constexpr int kOpaque = 2;
constexpr int kAlternate = 1, kWinding = 2;
constexpr int kMmText = 1, kMmLoMetric = 2, kMmHiMetric = 3, kMmLoEnglish = 4,
              kMmHiEnglish = 5, kMmTwips = 6, kMmIsotropic = 7, kMmAnisotropic = 8;
constexpr int kR2Black = 1, kR2Nop = 11, kR2White = 16;
constexpr int kHalftone = 4;  // stretch mode that smooths
// Text alignment flags.
constexpr std::uint32_t kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaHorizontalMask = 6,
                        kTaBottom = 8, kTaBaseline = 24, kTaVerticalMask = 24;
// Text output options.
constexpr std::uint32_t kEtoOpaque = 2, kEtoClipped = 4, kEtoGlyphIndex = 0x10,
                        kEtoPdy = 0x2000;
// Region combination modes.
constexpr int kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;
// Raster operations of bitmaps and pattern fills.
constexpr std::uint32_t kSrcCopy = 0x00CC0020, kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6,
                        kSrcInvert = 0x00660046, kNotSrcCopy = 0x00330008,
                        kPatInvert = 0x005A0049, kDstInvert = 0x00550009,
                        kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
// The character set of fonts that name none: the system's, Shift-JIS.
constexpr std::uint8_t kDefaultCharset = 1;
}  // namespace gdi

struct Pen {
  std::uint32_t style = gdi::kPsSolid;
  double width = 0;  // logical units; 0 is one pixel
  QColor color = Qt::black;
};

struct Brush {
  std::uint32_t style = gdi::kBsSolid;
  QColor color = Qt::white;
  std::uint32_t hatch = 0;
  QImage pattern;  // for pattern brushes
};

struct Font {
  int height = 0;  // logical units; negative: character height, positive: cell height
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 0;
  bool italic = false, underline = false, strikeOut = false;
  std::uint8_t charset = gdi::kDefaultCharset;
  QString face;
};

// An object of a file's object table. A placeholder stands for an object that is not drawn
// (palettes, device-dependent bitmaps) but still takes its slot.
struct Placeholder {};
// A region as the file gives it: rectangles in logical units, mapped when it is used.
struct RegionRects {
  std::vector<QRect> rects;
};
using Object = std::variant<Placeholder, Pen, Brush, Font, RegionRects>;

// The stock object with this index (the index without its high bit), if there is one.
std::optional<Object> StockObject(std::uint32_t index);

}  // namespace picture::metafile
