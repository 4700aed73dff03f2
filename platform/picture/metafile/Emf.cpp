// Enhanced metafiles: the header, the record loop and the records that real files use.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture/metafile/Canvas.h"
#include "platform/picture/metafile/Charset.h"
#include "platform/picture/metafile/Bitmaps.h"
#include "platform/picture/metafile/Metafile.h"
#include "platform/picture/metafile/Playback.h"

namespace picture::metafile {
namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// The header fields read without a further size check end here: the last is the four bytes at 84.
constexpr std::size_t kHeaderSize = 88;
constexpr double kScreenDpi = 96;

enum Emr : std::uint32_t {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5,
  kPolylineTo = 6, kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10, kSetViewportExtEx = 11, kSetViewportOrgEx = 12, kEof = 14,
  kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20,
  kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25,
  kOffsetClipRgn = 26, kMoveToEx = 27, kExcludeClipRect = 29, kIntersectClipRect = 30,
  kScaleViewportExtEx = 31, kScaleWindowExtEx = 32, kSaveDc = 33, kRestoreDc = 34,
  kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38,
  kCreateBrushIndirect = 39, kDeleteObject = 40, kAngleArc = 41, kEllipse = 42,
  kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47, kCreatePalette = 49,
  kLineTo = 54, kArcTo = 55, kPolyDraw = 56, kSetArcDirection = 57, kBeginPath = 59,
  kEndPath = 60, kCloseFigure = 61, kFillPath = 62, kStrokeAndFillPath = 63, kStrokePath = 64,
  kWidenPath = 66, kSelectClipPath = 67, kAbortPath = 68, kFillRgn = 71, kPaintRgn = 74,
  kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77, kSetDiBitsToDevice = 80,
  kStretchDiBits = 81, kExtCreateFontIndirectW = 82, kExtTextOutA = 83, kExtTextOutW = 84,
  kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88,
  kPolylineTo16 = 89, kPolyPolyline16 = 90, kPolyPolygon16 = 91, kPolyDraw16 = 92,
  kCreateMonoBrush = 93, kCreateDibPatternBrushPt = 94, kExtCreatePen = 95, kAlphaBlend = 114,
};

constexpr std::uint32_t kPsGeometric = 0x10000;
constexpr std::uint32_t kEtoNoRect = 0x100;
constexpr std::uint32_t kDibPalColors = 1;

// The record stores two corners, not a position and a size, so a rectangle given right to left has
// a negative width here.
QRectF RectAt(const Reader& r, std::size_t at) {
  return QRectF(QPointF(r.I32(at), r.I32(at + 4)), QPointF(r.I32(at + 8), r.I32(at + 12)));
}
QPointF PointAt(const Reader& r, std::size_t at) { return QPointF(r.I32(at), r.I32(at + 4)); }

// `count` points of two 32-bit or 16-bit coordinates.
QPolygonF PointsAt(const Reader& r, std::size_t at, std::uint32_t count, bool small) {
  const std::size_t each = small ? 4 : 8;
  // Checked before `reserve`, so a false count cannot ask for a huge allocation. The product is
  // 64-bit: 0x20000000 points of 8 bytes would come to 0 in 32 bits and pass.
  if (!r.Has(at, std::uint64_t{count} * each)) Broken("座標の数");
  QPolygonF points;
  points.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t p = at + i * each;
    points.append(small ? QPointF(r.I16(p), r.I16(p + 2)) : QPointF(r.I32(p), r.I32(p + 4)));
  }
  return points;
}

// Six floats in the order of QTransform's affine constructor: the 2x2 part by rows, then the
// translation. One infinite or NaN value rejects the whole transform, and the callers then go on
// with what they had.
std::optional<QTransform> XformAt(const Reader& r, std::size_t at) {
  double v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = r.F32(at + 4 * i);
    if (!std::isfinite(v[i])) return std::nullopt;
  }
  return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Plays one record at a time onto the canvas. Each Reader it gets covers a whole record, type and
// size included, so the record's own fields start at offset 8 and the offsets stored in a record
// count from its start. Drawing state lives in the canvas and created objects in `objects_`; the
// canvas and budget are held by reference and must outlive the player.
class EmfPlayer {
 public:
  EmfPlayer(Canvas& canvas, Budget& budget, std::uint32_t handles)
      : canvas_(canvas), budget_(budget), objects_(canvas, budget, handles) {}

  void Play(const Reader& r, std::uint32_t type);

 private:
  void Polys(const Reader& r, std::uint32_t type, bool small);
  void PolyPolys(const Reader& r, bool polygons, bool small);
  void ExtTextOut(const Reader& r, bool wide);
  void CreateFont(const Reader& r);
  void CreatePatternBrush(const Reader& r);
  std::optional<QRegion> RegionAt(const Reader& r, std::size_t at, std::uint32_t size,
                                  const QTransform& toCanvas);
  std::optional<Dib> DibAt(const Reader& r, std::size_t infoAt, std::size_t bitsAt,
                           std::uint32_t usage, DibOptions options = {});
  void Blit(const Reader& r, std::uint32_t type);
  void StretchDiBits(const Reader& r);
  void SetDiBitsToDevice(const Reader& r);

  Canvas& canvas_;
  Budget& budget_;
  ObjectTable objects_;
};

void EmfPlayer::Play(const Reader& r, std::uint32_t type) {
  DcState& s = canvas_.State();
  switch (type) {
    case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
      return Polys(r, type, false);
    case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16:
    case kPolylineTo16:
      // The five 16-bit types run in the same order as the 32-bit ones, 83 higher, so kPolygon16
      // (86) becomes kPolygon (3) and Polys needs only one switch.
      return Polys(r, type - (kPolyBezier16 - kPolyBezier), true);
    case kPolyPolyline: return PolyPolys(r, false, false);
    case kPolyPolygon: return PolyPolys(r, true, false);
    case kPolyPolyline16: return PolyPolys(r, false, true);
    case kPolyPolygon16: return PolyPolys(r, true, true);
    case kPolyDraw:
    case kPolyDraw16: {
      const std::uint32_t n = r.U32(24);
      const bool small = type == kPolyDraw16;
      const QPolygonF points = PointsAt(r, 28, n, small);
      // One type byte per point follows the points: three 16-bit points fill 28 to 39, so their
      // types start at 40. PointsAt has already checked `n` against the record.
      const Reader types = r.Sub(28 + std::size_t{n} * (small ? 4 : 8), n);
      return canvas_.PolyDraw(points, std::vector<std::uint8_t>(types.Data(), types.Data() + n));
    }
    case kSetWindowExtEx:
    case kSetViewportExtEx: {
      const QSizeF ext(r.I32(8), r.I32(12));
      // A zero extent would leave the mapping without a scale, so the earlier one stays. Negative
      // extents are kept, since they turn an axis round.
      if (ext.width() == 0 || ext.height() == 0) return;
      (type == kSetWindowExtEx ? s.windowExt : s.viewportExt) = ext;
      return;
    }
    case kSetWindowOrgEx: s.windowOrg = PointAt(r, 8); return;
    case kSetViewportOrgEx: s.viewportOrg = PointAt(r, 8); return;
    case kScaleViewportExtEx:
    case kScaleWindowExtEx: {
      const double xNum = r.I32(8), xDen = r.I32(12), yNum = r.I32(16), yDen = r.I32(20);
      QSizeF& ext = type == kScaleWindowExtEx ? s.windowExt : s.viewportExt;
      // Worked out in doubles, where a zero denominator gives an infinity or NaN instead of a
      // trap. The result is stored only after the test below, so an extent of 100 scaled by 3/2
      // becomes 150, but one scaled by 0/2 or 3/0 stays 100.
      const QSizeF scaled(ext.width() * xNum / xDen, ext.height() * yNum / yDen);
      if (xDen != 0 && yDen != 0 && scaled.width() != 0 && scaled.height() != 0) ext = scaled;
      return;
    }
    case kSetMapMode: {
      const std::uint32_t mode = r.U32(8);
      if (mode >= gdi::kMmText && mode <= gdi::kMmAnisotropic) s.mapMode = int(mode);
      return;
    }
    case kSetWorldTransform:
      if (auto x = XformAt(r, 8)) s.world = *x;
      return;
    case kModifyWorldTransform: {
      // Read before the mode is known, but mode 1 resets the world transform without needing it,
      // so values that are not finite do not stop a reset.
      const auto x = XformAt(r, 8);
      switch (r.U32(32)) {
        case 1: s.world = QTransform(); break;
        // In Qt the left factor acts first. With a world that doubles and a record that moves by
        // 10, x = 1 goes to 22 in mode 2 (move, then double) and to 12 in mode 3 (double, then
        // move).
        case 2: if (x) s.world = *x * s.world; break;
        case 3: if (x) s.world = s.world * *x; break;
        case 4: if (x) s.world = *x; break;
        default: break;
      }
      return;
    }
    case kSetBkMode: s.bkMode = int(r.U32(8)); return;
    case kSetPolyFillMode: s.polyFillMode = int(r.U32(8)); return;
    case kSetRop2: s.rop2 = int(r.U32(8)); return;
    case kSetStretchBltMode: s.stretchMode = int(r.U32(8)); return;
    case kSetTextAlign: s.textAlign = r.U32(8); return;
    case kSetTextColor: s.textColor = ColorRef(r.U32(8)); return;
    case kSetBkColor: s.bkColor = ColorRef(r.U32(8)); return;
    case kSetArcDirection: s.clockwise = r.U32(8) == 2; return;
    case kSaveDc: return canvas_.SaveDC();
    case kRestoreDc: return canvas_.RestoreDC(r.I32(8));
    case kMoveToEx: return canvas_.MoveTo(PointAt(r, 8));
    case kLineTo: return canvas_.LineTo(PointAt(r, 8));
    case kSetPixelV: return canvas_.SetPixel(PointAt(r, 8), ColorRef(r.U32(16)));
    case kRectangle: return canvas_.Rectangle(RectAt(r, 8));
    case kEllipse: return canvas_.Ellipse(RectAt(r, 8));
    case kRoundRect: return canvas_.RoundRect(RectAt(r, 8), QSizeF(r.I32(24), r.I32(28)));
    case kArc: case kChord: case kPie: case kArcTo: {
      const Canvas::ArcKind kind = type == kArc     ? Canvas::ArcKind::Arc
                                   : type == kChord ? Canvas::ArcKind::Chord
                                   : type == kPie   ? Canvas::ArcKind::Pie
                                                    : Canvas::ArcKind::ArcTo;
      return canvas_.Arc(kind, RectAt(r, 8), PointAt(r, 24), PointAt(r, 32));
    }
    case kAngleArc:
      return canvas_.AngleArc(PointAt(r, 8), r.U32(16), r.F32(20), r.F32(24));
    case kBeginPath: return canvas_.BeginPath();
    case kEndPath: return canvas_.EndPath();
    case kCloseFigure: return canvas_.CloseFigure();
    case kAbortPath: return canvas_.AbortPath();
    case kFillPath: return canvas_.FillPath();
    case kStrokePath: return canvas_.StrokePath();
    case kStrokeAndFillPath: return canvas_.StrokeAndFillPath();
    case kWidenPath: return canvas_.WidenPath();
    case kSelectClipPath: return canvas_.SelectClipPath(int(r.U32(8)));
    case kIntersectClipRect: return canvas_.IntersectClipRect(RectAt(r, 8));
    case kExcludeClipRect: return canvas_.ExcludeClipRect(RectAt(r, 8));
    case kOffsetClipRgn: return canvas_.OffsetClip(PointAt(r, 8));
    case kExtSelectClipRgn: {
      const std::uint32_t size = r.U32(8);
      const int mode = int(r.U32(12));
      // Region rectangles are in device units.
      return canvas_.SelectClipRegion(RegionAt(r, 16, size, canvas_.Playback()), mode);
    }
    case kFillRgn: {
      // Unlike the clip region above, a region to be filled is in logical units, so it goes
      // through the current mapping as well. The same holds for kPaintRgn, which fills with the
      // selected brush instead of one named by index.
      const auto region = RegionAt(r, 32, r.U32(24), canvas_.LogicalToCanvas());
      const Brush* brush = objects_.BrushAt(r.U32(28));
      if (region && brush) canvas_.FillRegion(*region, *brush);
      return;
    }
    case kPaintRgn: {
      const auto region = RegionAt(r, 28, r.U32(24), canvas_.LogicalToCanvas());
      if (region) canvas_.FillRegion(*region, s.brush);
      return;
    }
    case kSelectObject: return objects_.Select(r.U32(8));
    case kDeleteObject: return objects_.Delete(r.U32(8));
    case kCreatePen:
      // The width is stored as a point, and its x at 16 is the one used; the colour therefore
      // follows at 24, not at 20.
      return objects_.Put(r.U32(8), Pen{r.U32(12), double(r.I32(16)), ColorRef(r.U32(24))});
    case kExtCreatePen: {
      std::uint32_t style = r.U32(28);
      // Only a geometric pen has a width in logical units. A cosmetic one is given width 0,
      // whatever the record says.
      const bool geometric = style & kPsGeometric;
      // A pen whose brush is null draws nothing, so it becomes a null pen even if its line style
      // is solid.
      if (r.U32(36) == gdi::kBsNull) style = gdi::kPsNull;
      return objects_.Put(r.U32(8), Pen{style, geometric ? double(r.U32(32)) : 0.0,
                                        ColorRef(r.U32(40))});
    }
    case kCreateBrushIndirect: {
      std::uint32_t style = r.U32(12);
      // Styles other than null and hatched are filled as plain colour; pattern brushes come
      // through records of their own.
      if (style != gdi::kBsNull && style != gdi::kBsHatched) style = gdi::kBsSolid;
      return objects_.Put(r.U32(8), Brush{style, ColorRef(r.U32(16)), r.U32(20), {}});
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt: return CreatePatternBrush(r);
    // Palettes are not used for drawing, but the entry keeps the index occupied, so that later
    // records can select or delete it like other objects.
    case kCreatePalette: return objects_.Put(r.U32(8), Placeholder{});
    case kExtCreateFontIndirectW: return CreateFont(r);
    case kExtTextOutA: return ExtTextOut(r, false);
    case kExtTextOutW: return ExtTextOut(r, true);
    case kBitBlt: case kStretchBlt: case kAlphaBlend: return Blit(r, type);
    case kStretchDiBits: return StretchDiBits(r);
    case kSetDiBitsToDevice: return SetDiBitsToDevice(r);
    default: return;  // records that draw nothing here, and unknown ones
  }
}

void EmfPlayer::Polys(const Reader& r, std::uint32_t type, bool small) {
  // The bounding rectangle at 8 to 23 is skipped; the count is at 24 and the points start at 28.
  const QPolygonF points = PointsAt(r, 28, r.U32(24), small);
  switch (type) {
    case kPolyBezier: return canvas_.PolyBezier(points);
    case kPolygon: return canvas_.Polygon(points);
    case kPolyline: return canvas_.Polyline(points);
    case kPolyBezierTo: return canvas_.PolyBezierTo(points);
    default: return canvas_.PolylineTo(points);
  }
}

void EmfPlayer::PolyPolys(const Reader& r, bool polygons, bool small) {
  const std::uint32_t n = r.U32(24), total = r.U32(28);
  if (!r.Has(32, std::uint64_t{n} * 4)) Broken("図形の数");
  // The table of counts comes first, then the points of all figures in one run. With two figures
  // of 3 and 4 points the table fills 32 to 39, the points start at 40, and the parts take points
  // 0 to 2 and 3 to 6.
  const std::size_t pointsAt = 32 + std::size_t{n} * 4;
  const QPolygonF points = PointsAt(r, pointsAt, total, small);
  std::vector<QPolygonF> parts;
  parts.reserve(n);
  std::uint64_t used = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t count = r.U32(32 + 4 * std::size_t{i});
    // `used` is 64-bit, so a count near the 32-bit maximum cannot wrap the sum round and slip past
    // the test. Counts that add up to less than `total` are accepted, and the points left over are
    // not drawn.
    if (used + count > total) Broken("座標の数");
    parts.push_back(points.mid(qsizetype(used), qsizetype(count)));
    used += count;
  }
  if (polygons) {
    canvas_.PolyPolygon(parts);
  } else {
    canvas_.PolyPolyline(parts);
  }
}

void EmfPlayer::ExtTextOut(const Reader& r, bool wide) {
  const QPointF reference = PointAt(r, 36);
  const std::uint32_t n = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  // Tested before the characters and advances are read, so the reservations below stay bounded.
  // `n` counts UTF-16 units in the wide record and bytes in the ANSI one.
  if (n > Limits::kTextChars) OverLimit("文字列の長さ");
  std::optional<QRectF> rect;
  const QRectF box = RectAt(r, 56);
  // An empty rectangle counts as none, even if the options do not say so; otherwise a clipping
  // option with an all-zero rectangle would hide the text.
  if (!(options & kEtoNoRect) && !box.isEmpty()) rect = box;
  const Reader chars = r.Sub(offString, std::size_t{n} * (wide ? 2 : 1));
  // The advances are optional in practice: take them only when they are all there.
  const std::size_t dxStep = (options & gdi::kEtoPdy) ? 8 : 4;
  std::vector<double> advances;
  // With kEtoPdy each character has a dx and a dy, so three characters need 24 bytes instead of
  // 12; the loop steps over the dy values. If the array is cut short the list stays empty, and
  // Canvas::Text measures with the font instead.
  if (offDx != 0 && r.Has(offDx, std::size_t{n} * dxStep)) {
    advances.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) advances.push_back(r.I32(offDx + i * dxStep));
  }
  if (wide) {
    QString text;
    text.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) text.append(QChar(chars.U16(2 * i)));
    return canvas_.Text(reference, text, advances, options, rect);
  }
  // The advances read above are one per byte here, while Canvas::Text wants one per UTF-16 unit,
  // so both are converted together. The character set is that of the font selected now, which
  // makes the order of select and text records matter.
  const DecodedText decoded = DecodeWithAdvances(
      std::string_view(reinterpret_cast<const char*>(chars.Data()), n), advances,
      canvas_.State().font.charset);
  canvas_.Text(reference, decoded.text, decoded.advances, options, rect);
}

// The font description starts at 12, after the object index. Its height keeps its sign, because
// Canvas::Text takes a positive one as cell height and a negative one as character height.
void EmfPlayer::CreateFont(const Reader& r) {
  Font f;
  f.height = r.I32(12);
  f.escapement = r.I32(20);
  f.weight = r.I32(28);
  f.italic = r.U8(32) != 0;
  f.underline = r.U8(33) != 0;
  f.strikeOut = r.U8(34) != 0;
  f.charset = r.U8(35);
  // The name ends at the first zero or after 32 units, so a name that fills the field without a
  // terminator is still read within bounds.
  for (std::size_t i = 0; i < 32; ++i) {
    const char16_t c = r.U16(40 + 2 * i);
    if (c == 0) break;
    f.face.append(QChar(c));
  }
  objects_.Put(r.U32(8), std::move(f));
}

std::optional<Dib> EmfPlayer::DibAt(const Reader& r, std::size_t infoAt, std::size_t bitsAt,
                                    std::uint32_t usage, DibOptions options) {
  // `infoAt` and `bitsAt` are not where the data lies but where the record keeps a pair of
  // numbers: the offset of the data from the record's start, then its size.
  const Reader info = r.Sub(r.U32(infoAt), r.U32(infoAt + 4));
  const Reader bits = r.Sub(r.U32(bitsAt), r.U32(bitsAt + 4));
  return DecodeDib(info, bits, usage == kDibPalColors, budget_, options);
}

void EmfPlayer::CreatePatternBrush(const Reader& r) {
  const std::uint32_t index = r.U32(8);
  auto dib = DibAt(r, 16, 24, r.U32(12));
  // A bitmap that does not decode still leaves a brush at its index, so later records that select
  // it find an object.
  if (!dib) return objects_.Put(index, Brush{});
  objects_.PutPattern(index, std::move(dib->image));
}

std::optional<QRegion> EmfPlayer::RegionAt(const Reader& r, std::size_t at, std::uint32_t size,
                                           const QTransform& toCanvas) {
  // No region data is different from a region without rectangles: the caller gets nullopt, and the
  // fill records then draw nothing.
  if (size == 0) return std::nullopt;
  const Reader data = r.Sub(at, size);
  const std::uint32_t count = data.U32(8);
  // A 32-byte header comes before rectangles of 16 bytes each, so three need 80 bytes. The count
  // is checked against the data and charged to the budget before memory is reserved for it.
  if (!data.Has(32, std::uint64_t{count} * 16)) Broken("領域の大きさ");
  budget_.Points(std::uint64_t{count} * 2);
  std::vector<QRect> rects;
  rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t p = 32 + 16 * std::size_t{i};
    rects.push_back(RegionRect(data.I32(p), data.I32(p + 4), data.I32(p + 8), data.I32(p + 12)));
  }
  return canvas_.MapRects(rects, toCanvas);
}

void EmfPlayer::Blit(const Reader& r, std::uint32_t type) {
  // Here the last two numbers are a width and a height, not a second corner, so RectAt would
  // misread them.
  const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
  const std::uint32_t rop = r.U32(40);
  if (r.U32(88) == 0) return canvas_.PatBlt(dest, rop);  // no source bitmap
  const bool stretch = type != kBitBlt;
  // The plain kBitBlt record has no source size of its own, since it does not scale; its source is
  // as large as the destination.
  const QSizeF sourceSize = stretch ? QSizeF(r.I32(100), r.I32(104)) : dest.size();
  // The source rectangle is in the source's logical units; its transform gives pixels.
  QRectF source(QPointF(r.I32(44), r.I32(48)), sourceSize);
  // A transform that is not finite or cannot be inverted is ignored, and the source rectangle is
  // then taken as pixels directly.
  if (auto x = XformAt(r, 52); x && x->isAffine() && x->isInvertible()) source = x->mapRect(source);
  DibOptions options;
  double opacity = 1;
  std::uint32_t drawRop = rop;
  if (type == kAlphaBlend) {
    // For kAlphaBlend the number at 40 is not a raster operation but blend settings: bit 24 asks
    // for per-pixel alpha and bits 16 to 23 give the overall opacity. 0x01800000 keeps the alpha
    // and draws at 128 / 255, about half. The operation passed on must therefore be replaced with
    // a plain copy.
    options.keepAlpha = ((rop >> 24) & 1) != 0;  // the source has its own alpha
    opacity = ((rop >> 16) & 0xFF) / 255.0;
    drawRop = gdi::kSrcCopy;
  }
  auto dib = DibAt(r, 84, 92, r.U32(80), options);
  if (!dib) return;
  // Must come before drawing, and only when the alpha was kept.
  if (options.keepAlpha) PremultipliedFromDib(dib->image);
  canvas_.Bitmap(dest, dib->image, source, drawRop, opacity);
}

void EmfPlayer::StretchDiBits(const Reader& r) {
  // The destination is split in this record: its corner is at 24 but its size is at 72, after the
  // source rectangle and the bitmap's offsets.
  const QRectF dest(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
  const std::uint32_t rop = r.U32(68);
  if (r.U32(52) == 0) return canvas_.PatBlt(dest, rop);
  auto dib = DibAt(r, 48, 56, r.U32(64));
  if (!dib) return;
  canvas_.Bitmap(dest, dib->image,
                 DibSource(*dib, r.I32(32), r.I32(36), r.I32(40), r.I32(44)), rop);
}

void EmfPlayer::SetDiBitsToDevice(const Reader& r) {
  const std::uint32_t startScan = r.U32(68), scans = r.U32(72);
  DibOptions options;
  // Limited while still unsigned: a scan count of 0xFFFFFFFF turned straight into an int would be
  // negative.
  options.rows = int(std::min<std::uint32_t>(scans, Limits::kSide));
  auto dib = DibAt(r, 48, 56, r.U32(64), options);
  if (!dib) return;
  DrawScanBand(canvas_, *dib, startScan, QPointF(r.I32(24), r.I32(28)), r.I32(32), r.I32(36),
               r.I32(40), r.I32(44));
}

// Walks the records from `at` to `end`, checking each size, and calls `visit(record, type)` for
// each up to the end-of-file record.
template <typename Visit>
void ForEachRecord(const Reader& file, std::size_t at, std::size_t end, Visit&& visit) {
  while (at < end) {
    // Comparing with `end - at`, rather than adding to `at`, cannot overflow, because the loop
    // holds `at` below `end`.
    if (end - at < 8) Broken("レコードの大きさ");
    const std::uint32_t type = file.U32(at), recordSize = file.U32(at + 4);
    // A size of at least 8 also guarantees progress: a record of size 0 would otherwise repeat for
    // ever. With `at` 100 and `end` 120, a record of 24 bytes is refused.
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > end - at) Broken("レコードの大きさ");
    // Records after this one are neither checked nor played. Running out of bytes exactly at `end`
    // without such a record is accepted too.
    if (type == kEof) return;
    visit(file.Sub(at, recordSize), type);
    at += recordSize;
  }
}

}  // namespace

// Checks the header, derives the picture's size and the mapping from the file's device to canvas
// pixels, then walks the records twice: once to check them and once to draw. The header is itself
// a record, so both walks start after it.
QImage RenderEmf(const unsigned char* data, std::size_t size) {
  const Reader file(data, size);
  if (size < kHeaderSize || file.U32(0) != kHeader || file.U32(40) != kSignature)
    Broken("EMF のヘッダー");
  const std::uint32_t headerSize = file.U32(4);
  if (headerSize < kHeaderSize || headerSize > size || headerSize % 4 != 0)
    Broken("EMF のヘッダーの大きさ");
  const std::uint32_t declared = file.U32(48);
  if (declared > size) Broken("ファイルが途中で切れています");
  // A declared size too small to hold even the header is taken as not filled in, and the real size
  // is used instead.
  const std::size_t end = declared >= headerSize ? declared : size;

  // The frame, in 0.01 mm, gives the picture's size at the screen's resolution.
  const std::int64_t left = file.I32(24), top = file.I32(28);
  // Subtracted in 64 bits, because two 32-bit edges of opposite sign can lie further apart than an
  // int can hold.
  const std::int64_t frameWidth = std::int64_t{file.I32(32)} - left;
  const std::int64_t frameHeight = std::int64_t{file.I32(36)} - top;
  if (frameWidth == 0 || frameHeight == 0) Broken("図の大きさがありません");
  // There are 2540 hundredths of a millimetre to the inch, so a frame 2540 wide gives 96 pixels
  // and one 21000 wide gives 793, the fraction being dropped. A very thin frame still gets one
  // pixel.
  const std::int64_t width = std::max<std::int64_t>(1, std::abs(frameWidth) * kScreenDpi / 2540);
  const std::int64_t height = std::max<std::int64_t>(1, std::abs(frameHeight) * kScreenDpi / 2540);
  // Also what makes the narrowing to int for BlankCanvas lossless, so it has to come first.
  if (!FitsLimits(width, height)) OverLimit("図の大きさ");

  // Device units per millimetre of the device the file was made on: the finer micrometre
  // size where the header has one, else the millimetre size, else a screen's.
  double perMmX = double(file.I32(72)) / file.I32(80), perMmY = double(file.I32(76)) / file.I32(84);
  // The micrometre fields end at byte 108, so a shorter header does not have them and the bytes
  // there belong to the first records.
  if (headerSize >= 108 && file.I32(100) > 0 && file.I32(104) > 0) {
    perMmX = double(file.I32(72)) * 1000 / file.I32(100);
    perMmY = double(file.I32(76)) * 1000 / file.I32(104);
  }
  if (!(perMmX > 0) || !(perMmY > 0) || !std::isfinite(perMmX) || !std::isfinite(perMmY))
    perMmX = perMmY = kScreenDpi / 25.4;
  // The frame's signed width is used on purpose: if its edges are swapped the scale is negative,
  // and the left edge still lands on 0 and the right edge on `width`.
  const double sx = double(width) / (double(frameWidth) / 100 * perMmX);
  const double sy = double(height) / (double(frameHeight) / 100 * perMmY);
  // Moves the frame's corner to the canvas origin. With a frame from 100 to 2640 and 10 device
  // units per millimetre, the edges are at 10 and 264; sx is 96 / 254, so they land on 0 and 96.
  const QTransform playback(sx, 0, 0, sy, -double(left) / 100 * perMmX * sx,
                            -double(top) / 100 * perMmY * sy);

  // Every record's size is checked before anything is drawn, so a broken file fails at once.
  ForEachRecord(file, headerSize, end, [](const Reader&, std::uint32_t) {});
  QImage image = BlankCanvas(int(width), int(height));
  {
    // The block ends the canvas before the image is returned. Within it the order matters as well:
    // the player refers to the canvas and both refer to the budget, so the budget must be made
    // first and go last.
    Budget budget;
    Canvas canvas(image, budget, playback, QPointF(perMmX, perMmY));
    EmfPlayer player(canvas, budget, file.U16(56));
    ForEachRecord(file, headerSize, end, [&](const Reader& r, std::uint32_t type) {
      // Charged before the record is played, so even records that draw nothing count towards the
      // limit.
      budget.Record();
      player.Play(r, type);
    });
  }
  return image;
}

}  // namespace picture::metafile
