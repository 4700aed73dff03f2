// Windows metafiles: the placeable and the standard header, the record loop and the records
// that real files use. Parameters of most records come in reverse order (y before x).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/picture/metafile/Canvas.h"
#include "platform/picture/metafile/Charset.h"
#include "platform/picture/metafile/Bitmaps.h"
#include "platform/picture/metafile/Metafile.h"
#include "platform/picture/metafile/Playback.h"

namespace picture::metafile {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// Both are in bytes; the standard header states its own length in 16-bit words, so it is compared
// with 18 / 2 = 9.
constexpr std::size_t kPlaceableSize = 22, kHeaderSize = 18;
constexpr double kScreenDpi = 96;

// In many of these codes the high byte is the number of parameter words; DibBlit relies on that to
// recognise a record without a bitmap.
enum Meta : std::uint16_t {
  kEof = 0x0000, kSetBkColor = 0x0201, kSetBkMode = 0x0102, kSetMapMode = 0x0103,
  kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106, kSetStretchBltMode = 0x0107,
  kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F, kScaleWindowExt = 0x0410, kLineTo = 0x0213, kMoveTo = 0x0214,
  kExcludeClipRect = 0x0415, kIntersectClipRect = 0x0416, kArc = 0x0817, kEllipse = 0x0418,
  kPie = 0x081A, kRectangle = 0x041B, kRoundRect = 0x061C, kPatBlt = 0x061D, kSaveDc = 0x001E,
  kSetPixel = 0x041F, kOffsetClipRgn = 0x0220, kTextOut = 0x0521, kPolygon = 0x0324,
  kPolyline = 0x0325, kRestoreDc = 0x0127, kFillRegion = 0x0228, kPaintRegion = 0x012B,
  kSelectClipRegion = 0x012C, kSelectObject = 0x012D, kSetTextAlign = 0x012E, kChord = 0x0830,
  kExtTextOut = 0x0A32, kSetDibToDev = 0x0D33, kPolyPolygon = 0x0538, kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41, kDibCreatePatternBrush = 0x0142, kStretchDib = 0x0F43,
  kDeleteObject = 0x01F0, kCreatePalette = 0x00F7, kCreateBrush = 0x00F8,
  kCreatePatternBrush = 0x01F9, kCreatePenIndirect = 0x02FA, kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC, kCreateBitmapIndirect = 0x02FD, kCreateBitmap = 0x06FE,
  kCreateRegion = 0x06FF,
};

constexpr std::uint16_t kDibPalColors = 1;

// Record parameters: 16-bit words after the six bytes of size and function.
struct Params {
  // Borrowed, so the record must outlive this view. Each access goes through the reader's range
  // check: a record too short for its function raises an error instead of reading into the next
  // one.
  const Reader& r;
  std::int16_t operator[](std::size_t i) const { return r.I16(6 + 2 * i); }
  std::uint16_t U(std::size_t i) const { return r.U16(6 + 2 * i); }
  // Takes words i and i + 1, low word first, so the next parameter is at i + 2.
  std::uint32_t U32(std::size_t i) const { return r.U32(6 + 2 * i); }
  // A rectangle given as bottom, right, top, left from word i on.
  QRectF Box(std::size_t i) const {
    return QRectF(QPointF((*this)[i + 3], (*this)[i + 2]), QPointF((*this)[i + 1], (*this)[i]));
  }
  QPointF Point(std::size_t i) const { return QPointF((*this)[i + 1], (*this)[i]); }  // y, x
};

// Points in arrays are stored x before y, unlike the single points that Params::Point reads.
QPolygonF PointsAt(const Reader& r, std::size_t at, std::size_t count) {
  // Tested before the reserve, so a false count cannot cause an allocation larger than the record
  // justifies. Callers pass 16-bit counts, so the product cannot overflow.
  if (!r.Has(at, count * 4)) Broken("座標の数");
  QPolygonF points;
  points.reserve(qsizetype(count));
  for (std::size_t i = 0; i < count; ++i) points.append(QPointF(r.I16(at + 4 * i), r.I16(at + 4 * i + 2)));
  return points;
}

// Plays one record at a time. What carries over from record to record is kept in the canvas's
// state and in the object table, so records must come in file order. Canvas and budget are
// borrowed and must outlive the player.
class WmfPlayer {
 public:
  WmfPlayer(Canvas& canvas, Budget& budget, std::uint16_t objects)
      : canvas_(canvas), budget_(budget), objects_(canvas, budget, objects) {}

  void Play(const Reader& r, std::uint16_t function);

 private:
  void Text(QPointF reference, const Reader& r, std::size_t at, std::size_t count,
            std::size_t dxAt, std::uint32_t options, const std::optional<QRectF>& rect);
  void ExtTextOut(const Reader& r);
  void CreateFont(const Reader& r);
  void CreateRegion(const Reader& r);
  void DibBlit(const Reader& r, std::uint16_t function);
  void SetDibToDev(const Reader& r);
  // Null for an empty slot or an object of another kind. The pointer leads into the table, so use
  // it before anything is added or deleted.
  const RegionRects* RegionAt(std::uint16_t index) const {
    const Object* o = objects_.At(index);
    return o ? std::get_if<RegionRects>(o) : nullptr;
  }

  Canvas& canvas_;
  Budget& budget_;
  ObjectTable objects_;
};

// `r` must span exactly one record, its size and function words included: offsets count from
// there, and the region and bitmap records compare their layout with r.Size().
void WmfPlayer::Play(const Reader& r, std::uint16_t function) {
  const Params p{r};
  DcState& s = canvas_.State();
  switch (function) {
    case kSetBkColor: s.bkColor = ColorRef(p.U32(0)); return;
    case kSetTextColor: s.textColor = ColorRef(p.U32(0)); return;
    case kSetBkMode: s.bkMode = p.U(0); return;
    case kSetRop2: s.rop2 = p.U(0); return;
    case kSetPolyFillMode: s.polyFillMode = p.U(0); return;
    case kSetStretchBltMode: s.stretchMode = p.U(0); return;
    case kSetTextAlign: s.textAlign = p.U(0); return;
    // The player owns the viewport (the canvas); only the isotropic mode changes the mapping.
    case kSetMapMode:
      // The fixed-scale modes are treated as anisotropic too, so a file asking for twips (6) still
      // has its window stretched over the canvas.
      s.mapMode = p.U(0) == gdi::kMmIsotropic ? gdi::kMmIsotropic : gdi::kMmAnisotropic;
      return;
    case kSetWindowOrg: s.windowOrg = p.Point(0); return;
    case kSetWindowExt:
      // A zero extent gives no usable scale, so the previous extent stays in force.
      if (p[0] != 0 && p[1] != 0) s.windowExt = QSizeF(p[1], p[0]);
      return;
    case kOffsetWindowOrg: s.windowOrg += p.Point(0); return;
    case kScaleWindowExt: {
      const double yDen = p[0], yNum = p[1], xDen = p[2], xNum = p[3];
      // Computed in floating point: a zero denominator yields infinity or NaN, which the test
      // below throws away. An extent of 1000 scaled by 1/2 becomes 500.
      const QSizeF scaled(s.windowExt.width() * xNum / xDen, s.windowExt.height() * yNum / yDen);
      if (xDen != 0 && yDen != 0 && scaled.width() != 0 && scaled.height() != 0)
        s.windowExt = scaled;
      return;
    }
    case kMoveTo: return canvas_.MoveTo(p.Point(0));
    case kLineTo: return canvas_.LineTo(p.Point(0));
    case kExcludeClipRect: return canvas_.ExcludeClipRect(p.Box(0));
    case kIntersectClipRect: return canvas_.IntersectClipRect(p.Box(0));
    case kOffsetClipRgn: return canvas_.OffsetClip(p.Point(0));
    case kEllipse: return canvas_.Ellipse(p.Box(0));
    case kRectangle: return canvas_.Rectangle(p.Box(0));
    // Words 0 and 1 hold the corner's height and width; the box follows them.
    case kRoundRect: return canvas_.RoundRect(p.Box(2), QSizeF(p[1], p[0]));
    case kArc: case kPie: case kChord: {
      const Canvas::ArcKind kind = function == kArc   ? Canvas::ArcKind::Arc
                                   : function == kPie ? Canvas::ArcKind::Pie
                                                      : Canvas::ArcKind::Chord;
      // Parameters are reversed, so the end point comes first, the start point at word 2 and the
      // box at word 4.
      return canvas_.Arc(kind, p.Box(4), p.Point(2), p.Point(0));
    }
    case kSetPixel: return canvas_.SetPixel(p.Point(2), ColorRef(p.U32(0)));
    // The points start after the six leading bytes and the count word, at byte 8.
    case kPolygon: return canvas_.Polygon(PointsAt(r, 8, p.U(0)));
    case kPolyline: return canvas_.Polyline(PointsAt(r, 8, p.U(0)));
    case kPolyPolygon: {
      const std::size_t n = p.U(0);
      // All the counts stand before the first point. With two polygons of 3 and 4 points, the
      // counts are at bytes 8 and 10, the points at 12 and at 12 + 4 * 3 = 24.
      std::size_t at = 8 + 2 * n;
      std::vector<QPolygonF> polygons;
      polygons.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t count = p.U(1 + i);
        polygons.push_back(PointsAt(r, at, count));
        at += 4 * count;
      }
      return canvas_.PolyPolygon(polygons);
    }
    case kSaveDc: return canvas_.SaveDC();
    // Read as signed, since a negative value counts back from the current state: 0xFFFF is -1, the
    // latest one saved.
    case kRestoreDc: return canvas_.RestoreDC(p[0]);
    // The index has 16 bits, so the high bit that marks stock objects is never set here and only
    // the file's own table is consulted.
    case kSelectObject: return objects_.Select(p.U(0));
    case kDeleteObject: return objects_.Delete(p.U(0));
    case kSelectClipRegion: {
      const RegionRects* region = RegionAt(p.U(0));
      // A slot without a region is not ignored: it is passed on as no region at all, which in GDI
      // drops the clip.
      if (!region) return canvas_.SelectClipRegion(std::nullopt, gdi::kRgnCopy);
      return canvas_.SelectClipRegion(canvas_.MapRects(region->rects, canvas_.LogicalToCanvas()),
                                      gdi::kRgnCopy);
    }
    case kFillRegion:
    case kPaintRegion: {
      const RegionRects* region = RegionAt(p.U(0));
      // Filling names its brush by a second index, while painting uses the selected one. If region
      // or brush is missing, nothing is drawn.
      const Brush* brush = function == kFillRegion ? objects_.BrushAt(p.U(1)) : &s.brush;
      if (region && brush)
        canvas_.FillRegion(canvas_.MapRects(region->rects, canvas_.LogicalToCanvas()), *brush);
      return;
    }
    case kCreatePenIndirect:
      // The width is stored as a point in words 1 and 2; only its x counts, and the colour
      // therefore starts at word 3.
      return objects_.Add(Pen{p.U(0), double(p[1]), ColorRef(p.U32(3))});
    case kCreateBrushIndirect: {
      std::uint32_t style = p.U(0);
      // This record carries no bitmap, so a pattern style such as 3 falls back to a solid brush of
      // the given colour.
      if (style != gdi::kBsNull && style != gdi::kBsHatched) style = gdi::kBsSolid;
      return objects_.Add(Brush{style, ColorRef(p.U32(1)), p.U(3), {}});
    }
    case kCreateFontIndirect: return CreateFont(r);
    case kCreateRegion: return CreateRegion(r);
    case kDibCreatePatternBrush: {
      // A pattern of the old device-dependent kind is not drawn, but still takes its slot.
      if (p.U(0) == gdi::kBsPattern) return objects_.Add(Placeholder{});
      // The bitmap follows the style and usage words, at byte 6 + 4 = 10.
      auto dib = DecodePackedDib(r.From(10), p.U(1) == kDibPalColors, budget_);
      if (!dib) return objects_.Add(Placeholder{});
      return objects_.AddPattern(std::move(dib->image));
    }
    case kCreatePalette: case kCreateBrush: case kCreatePatternBrush:
    case kCreateBitmapIndirect: case kCreateBitmap:
      return objects_.Add(Placeholder{});
    case kTextOut: {
      const std::size_t count = p.U(0);
      // The string is padded to an even length, and the reference point follows it. Five
      // characters occupy bytes 8 to 12, so y is at 14 and x at 16.
      const std::size_t after = 8 + ((count + 1) & ~std::size_t{1});
      return Text(QPointF(r.I16(after + 2), r.I16(after)), r, 8, count, 0, 0, std::nullopt);
    }
    case kExtTextOut: return ExtTextOut(r);
    // The raster operation fills words 0 and 1, followed by height, width, y and x.
    case kPatBlt: return canvas_.PatBlt(QRectF(p[5], p[4], p[3], p[2]), p.U32(0));
    case kDibBitBlt: case kDibStretchBlt: case kStretchDib: return DibBlit(r, function);
    case kSetDibToDev: return SetDibToDev(r);
    default: return;  // records that draw nothing here, and unknown ones
  }
}

// Shared end of both text records. `at` and `dxAt` are byte offsets within the record, and a
// `dxAt` of 0 means that there are no advances.
void WmfPlayer::Text(QPointF reference, const Reader& r, std::size_t at, std::size_t count,
                     std::size_t dxAt, std::uint32_t options, const std::optional<QRectF>& rect) {
  if (count > Limits::kTextChars) OverLimit("文字列の長さ");
  const Reader bytes = r.Sub(at, count);
  std::vector<double> advances;
  // Advances are optional: if the record ends before a full array, the list stays empty and the
  // text is output all the same. The string itself must be complete, or Sub above raises an error.
  if (dxAt != 0 && r.Has(dxAt, count * 2)) {
    advances.reserve(count);
    for (std::size_t i = 0; i < count; ++i) advances.push_back(r.I16(dxAt + 2 * i));
  }
  // The file gives one advance per byte, but a Shift-JIS character can take two bytes, so string
  // and advances have to be decoded together.
  const DecodedText text = DecodeWithAdvances(
      std::string_view(reinterpret_cast<const char*>(bytes.Data()), count), advances,
      canvas_.State().font.charset);
  canvas_.Text(reference, text.text, text.advances, options, rect);
}

void WmfPlayer::ExtTextOut(const Reader& r) {
  const Params p{r};
  const QPointF reference = p.Point(0);
  const std::size_t count = p.U(2);
  const std::uint32_t options = p.U(3);
  // Six leading bytes and four words: y, x, count and options.
  std::size_t at = 14;
  std::optional<QRectF> rect;
  // The rectangle is present only when one of these options is set, and it moves everything behind
  // it by eight bytes.
  if (options & (gdi::kEtoOpaque | gdi::kEtoClipped)) {
    // Unlike most parameters, this rectangle is stored in the order left, top, right, bottom.
    rect = QRectF(QPointF(p[4], p[5]), QPointF(p[6], p[7]));
    at += 8;
  }
  // With a rectangle and five characters, the text is at byte 22 and the advances at 22 + 6 = 28.
  const std::size_t dxAt = at + ((count + 1) & ~std::size_t{1});
  Text(reference, r, at, count, dxAt, options, rect);
}

void WmfPlayer::CreateFont(const Reader& r) {
  const Params p{r};
  Font f;
  // Words 1 and 3, the character width and the orientation, are not used. The single-byte fields
  // begin after word 4, at byte 16.
  f.height = p[0];
  f.escapement = p[2];
  f.weight = p[4];
  f.italic = r.U8(16) != 0;
  f.underline = r.U8(17) != 0;
  f.strikeOut = r.U8(18) != 0;
  f.charset = r.U8(19);
  // The face name is written in the font's own character set.
  std::string face;
  // The name ends at a zero byte, after 32 bytes or at the end of the record, so a record cut off
  // right after a short name is accepted.
  for (std::size_t i = 24; i < 24 + 32 && i < r.Size() && r.U8(i) != 0; ++i)
    face.push_back(char(r.U8(i)));
  f.face = Joined(DecodeCharset(face, f.charset));
  objects_.Add(std::move(f));
}

void WmfPlayer::CreateRegion(const Reader& r) {
  // The object's count field is 32 bits wide, but some writers store 16 bits; the object's own
  // size, which follows it, tells the two layouts apart.
  const std::size_t objectSize = r.Size() - 6;
  // Narrow only if the size is missing from its wide position and found at the narrow one; when
  // neither matches, the wide layout is assumed.
  const bool narrowCount = r.U16(14) != objectSize && r.U16(12) == objectSize;
  const std::size_t fields = narrowCount ? 14 : 16;  // where the scan count is
  const std::size_t scans = r.U16(fields);
  // Scans of rectangles sharing a top and bottom, each checked against the record.
  RegionRects region;
  // Skips the scan count, the largest scan's size and the bounding rectangle: 2 + 2 + 8 bytes.
  std::size_t at = fields + 12;
  for (std::size_t i = 0; i < scans; ++i) {
    const std::size_t count = r.U16(at);
    const std::int64_t top = r.I16(at + 2), bottom = r.I16(at + 4);
    // The two extra bytes are the count, repeated at the end of each scan.
    if (!r.Has(at + 6, count * 2 + 2)) Broken("領域の大きさ");
    budget_.Points(count);
    // Edges come in left and right pairs: 10, 20, 30, 40 give two rectangles, columns 10 to 19 and
    // 30 to 39. An odd edge at the end is dropped.
    for (std::size_t k = 0; k + 1 < count; k += 2) {
      const QRect rect = RegionRect(r.I16(at + 6 + 2 * k), top, r.I16(at + 8 + 2 * k), bottom);
      if (!rect.isEmpty()) region.rects.push_back(rect);
    }
    // Three words before the edges and one after them make the fixed 8 bytes; a scan with 4 edges
    // takes 16.
    at += 8 + 2 * count;
  }
  objects_.Add(std::move(region));
}

// Serves three records with similar layouts. A bitmap that cannot be decoded to an image skips the
// record, and the rest of the picture is still drawn.
void WmfPlayer::DibBlit(const Reader& r, std::uint16_t function) {
  const Params p{r};
  const std::uint32_t rop = p.U32(0);
  // Without a bitmap the record has one reserved word more and draws with the brush.
  const bool noBitmap = function != kStretchDib && r.Size() == 2 * ((function >> 8) + 3u);
  // Counting from `o` hides the reserved word: the destination height of kDibBitBlt is word 5
  // without a bitmap and word 4 with one.
  const std::size_t o = noBitmap ? 3 : 2;
  if (function == kDibBitBlt) {
    const QRectF dest(p[o + 5], p[o + 4], p[o + 3], p[o + 2]);
    if (noBitmap) return canvas_.PatBlt(dest, rop);
    // Eight parameter words precede the bitmap here, 6 + 16 = 22; the stretching form has two more
    // for the source size and starts at 26.
    auto dib = DecodePackedDib(r.From(22), false, budget_);
    if (!dib) return;
    // This record has no source size of its own, so the destination's size is used and the pixels
    // are not stretched.
    return canvas_.Bitmap(dest, dib->image, QRectF(p[o + 1], p[o], dest.width(), dest.height()),
                          rop);
  }
  if (function == kDibStretchBlt) {
    const QRectF dest(p[o + 7], p[o + 6], p[o + 5], p[o + 4]);
    if (noBitmap) return canvas_.PatBlt(dest, rop);
    auto dib = DecodePackedDib(r.From(26), false, budget_);
    if (!dib) return;
    return canvas_.Bitmap(dest, dib->image, QRectF(p[o + 3], p[o + 2], p[o + 1], p[o]), rop);
  }
  // A stretched DIB counts the source rows of a bottom-up bitmap from its bottom.
  const QRectF dest(p[10], p[9], p[8], p[7]);
  // Eleven parameter words come first, so the bitmap is at 6 + 22 = 28. Word 2 tells whether its
  // colour table holds palette indices.
  auto dib = DecodePackedDib(r.From(28), p.U(2) == kDibPalColors, budget_);
  if (!dib) return;
  canvas_.Bitmap(dest, dib->image, DibSource(*dib, p[6], p[5], p[4], p[3]), rop);
}

void WmfPlayer::SetDibToDev(const Reader& r) {
  const Params p{r};
  auto dib = DecodePackedDib(r.From(24), p.U(0) == kDibPalColors, budget_);
  if (!dib) return;
  // Word 1, the number of scans, is not read: DrawScanBand goes by the height of the decoded
  // image. Word 2 is the first scan of the band.
  DrawScanBand(canvas_, *dib, p.U(2), QPointF(p[8], p[7]), p[4], p[3], p[6], p[5]);
}

// Walks the records from `at` on, checking each size, and calls `visit(record, function)` for
// each up to the end-of-file record. A file without that record was cut short.
template <typename Visit>
void ForEachRecord(const Reader& file, std::size_t at, Visit&& visit) {
  const std::size_t end = file.Size();
  while (at < end) {
    // Leftover bytes too few for a size and a function end the walk as a missing end record does.
    if (end - at < 6) break;
    // Sizes are in 16-bit words. Doubling in 64 bits matters: in 32 bits, 0x80000003 would wrap
    // round to 6 and pass the check.
    const std::uint64_t bytes = std::uint64_t{file.U32(at)} * 2;
    const std::uint16_t function = file.U16(at + 4);
    // The minimum of 6 also guarantees that every step moves forward, so the loop ends.
    if (bytes < 6 || bytes > end - at) Broken("レコードの大きさ");
    if (function == kEof) return;
    visit(file.Sub(at, std::size_t(bytes)), function);
    at += std::size_t(bytes);
  }
  Broken("ファイルが途中で切れています");
}

}  // namespace

// Walks the records twice. The first walk checks the structure and finds the window, from which
// the pixel size follows; only then is the image allocated and the second walk draws. A file with
// a broken record size is thus refused before anything is painted.
QImage RenderWmf(const unsigned char* data, std::size_t size) {
  const Reader file(data, size);
  std::size_t at = 0;
  bool placeable = false;
  // A file under four bytes skips this test and is refused by the header check below.
  if (size >= 4 && file.U32(0) == kPlaceableKey) {
    if (size < kPlaceableSize) Broken("WMF のヘッダー");
    placeable = true;
    at = kPlaceableSize;
  }
  if (!file.Has(at, kHeaderSize)) Broken("WMF のヘッダー");
  const std::uint16_t type = file.U16(at), headerWords = file.U16(at + 2);
  if ((type != 1 && type != 2) || headerWords != kHeaderSize / 2) Broken("WMF のヘッダー");
  // Writers disagree on whether the header's size of the file counts the placeable header, so
  // it is not used: the records end at the end-of-file record, which a file cut short lacks.
  const std::uint16_t objectCount = file.U16(at + 10);
  const std::size_t first = at + kHeaderSize;

  // The window that the picture covers: the placeable header's bounds, else the first window
  // extent (and origin) that the records set. The walk also checks every record's size first.
  QPointF origin;
  QSizeF extent;
  bool originSet = false, extentSet = false;
  // Only the first origin and the first extent count, and zero extents are passed over just as
  // Play ignores them. Both records store y at byte 6 and x at byte 8.
  ForEachRecord(file, first, [&](const Reader& r, std::uint16_t function) {
    if (function == kSetWindowOrg && !originSet) {
      origin = QPointF(r.I16(8), r.I16(6));
      originSet = true;
    }
    if (function == kSetWindowExt && !extentSet && r.I16(6) != 0 && r.I16(8) != 0) {
      extent = QSizeF(r.I16(8), r.I16(6));
      extentSet = true;
    }
  });
  std::int64_t width = 0, height = 0;
  if (placeable) {
    const std::int64_t left = file.I16(6), top = file.I16(8);
    // Either may be negative when the bounds are given the other way round. The sign is kept in
    // `extent`, while the pixel size uses the absolute value.
    const std::int64_t w = std::int64_t{file.I16(10)} - left, h = std::int64_t{file.I16(12)} - top;
    const std::uint16_t inch = file.U16(14);
    if (inch == 0) Broken("WMF の単位");
    if (w == 0 || h == 0) Broken("図の大きさがありません");
    // 2880 units at 1440 per inch give 2880 * 96 / 1440 = 192 pixels. The division rounds down, so
    // a tiny picture is raised to one pixel.
    width = std::max<std::int64_t>(1, std::abs(w) * std::int64_t(kScreenDpi) / inch);
    height = std::max<std::int64_t>(1, std::abs(h) * std::int64_t(kScreenDpi) / inch);
    origin = QPointF(left, top);
    extent = QSizeF(w, h);
  } else {
    if (!extentSet) Broken("図の大きさがありません");
    // Without a placeable header no unit is known, so one logical unit becomes one pixel.
    width = std::int64_t(std::abs(extent.width()));
    height = std::int64_t(std::abs(extent.height()));
  }
  // Must come before the casts to int and the allocation below.
  if (!FitsLimits(width, height)) OverLimit("図の大きさ");

  QImage image = BlankCanvas(int(width), int(height));
  {
    // The canvas draws into `image`, so this block ends its life before the image is returned.
    Budget budget;
    Canvas canvas(image, budget, QTransform(), QPointF(kScreenDpi / 25.4, kScreenDpi / 25.4));
    DcState& s = canvas.State();
    s.mapMode = gdi::kMmAnisotropic;
    // Starting values only: window records in the file replace them as they are played, even after
    // a placeable header.
    s.windowOrg = origin;
    s.windowExt = extent;
    // The viewport is the whole image, so the window found above fills it exactly.
    s.viewportExt = QSizeF(double(width), double(height));
    WmfPlayer player(canvas, budget, objectCount);
    ForEachRecord(file, first, [&](const Reader& r, std::uint16_t function) {
      // Charged before the record is played, and only in this walk, so each record counts once.
      budget.Record();
      player.Play(r, function);
    });
  }
  return image;
}

}  // namespace picture::metafile
