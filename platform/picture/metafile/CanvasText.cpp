// Text output of the canvas: fonts in canvas pixels, alignment to the reference point, the
// opaque and clipping rectangles, per-character advances.
#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "platform/picture/metafile/Canvas.h"
#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {
namespace {

// The font whose character height is `pixels`; a positive logical height asks for the cell
// height (ascent plus descent) instead.
QFont MakeFont(const Font& f, double pixels) {
  QFont font;
  if (!f.face.isEmpty()) font.setFamily(f.face);
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  if (f.height > 0) {
    const QFontMetricsF m(font);
    const double cell = m.ascent() + m.descent();
    if (cell > 0) font.setPixelSize(std::max(1, int(std::lround(pixels * pixels / cell))));
  }
  font.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  return font;
}

constexpr double kDefaultPixels = 12;  // a font of height 0: the system's usual size
constexpr double kGlyphWork = 1e4;  // making and filling a character's outline, besides its area

}  // namespace

void Canvas::Text(QPointF reference, const QString& text, const std::vector<double>& advances,
                  std::uint32_t options, const std::optional<QRectF>& rect) {
  if (text.size() > qsizetype{Limits::kTextChars}) OverLimit("文字列の長さ");
  const QTransform t = LogicalToCanvas();
  std::optional<QPainterPath> rectPath;
  if (rect) {
    QPainterPath p;
    p.addRect(rect->normalized());
    rectPath = ToCanvas(p);
  }
  Prepare();
  if (rectPath && (options & gdi::kEtoOpaque)) {
    ChargeRaster(*rectPath, 0);
    painter_.fillPath(*rectPath, state_.bkColor);
  }
  if (text.isEmpty() || (options & gdi::kEtoGlyphIndex)) return;  // glyph numbers name no characters

  const bool updatePosition = state_.textAlign & gdi::kTaUpdateCp;
  const QPointF ref = updatePosition ? state_.position : reference;
  const QPointF origin = t.map(ref);
  const QPointF ux = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
  const QPointF uy = t.map(QPointF(0, 1)) - t.map(QPointF(0, 0));
  const double sx = std::hypot(ux.x(), ux.y()), sy = std::hypot(uy.x(), uy.y());
  const Font& f = state_.font;
  double pixels = f.height == 0 ? kDefaultPixels : std::abs(double(f.height)) * sy;
  if (!(pixels >= 0.5) || !std::isfinite(origin.x()) || !std::isfinite(origin.y())) return;
  pixels = std::min(pixels, double(Limits::kSide));
  const QFont font = MakeFont(f, pixels);
  const QFontMetricsF metrics(font);
  // One piece per character (a surrogate pair is one): its advance is the record's, or else
  // the font's.
  struct Piece {
    qsizetype at, length;
    double advance;
  };
  std::vector<Piece> pieces;
  double width = 0;
  for (qsizetype i = 0; i < text.size();) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const qsizetype n = pair ? 2 : 1;
    double advance = 0;
    if (advances.empty()) {
      advance = metrics.horizontalAdvance(text.mid(i, n));
    } else {
      for (qsizetype k = 0; k < n; ++k) {
        const double a = std::size_t(i + k) < advances.size() ? advances[i + k] * sx : 0;
        if (std::isfinite(a)) advance += Bounded(a);
      }
    }
    pieces.push_back({i, n, advance});
    width += advance;
    i += n;
  }
  double x = 0;
  switch (state_.textAlign & gdi::kTaHorizontalMask) {
    case gdi::kTaRight: x = -width; break;
    case gdi::kTaCenter: x = -width / 2; break;
    default: break;
  }
  double baseline = metrics.ascent();
  switch (state_.textAlign & gdi::kTaVerticalMask) {
    case gdi::kTaBaseline: baseline = 0; break;
    case gdi::kTaBottom: baseline = -metrics.descent(); break;
    default: break;
  }
  // Negated as a double: a file may give the most negative int, which has no int negation.
  double angle = -static_cast<double>(f.escapement) / 10.0;
  if (t.type() >= QTransform::TxRotate) angle += std::atan2(ux.y(), ux.x()) * 180.0 / M_PI;
  QTransform place;
  place.translate(Bounded(origin.x()), Bounded(origin.y()));
  place.rotate(angle);

  if (rectPath && (options & gdi::kEtoClipped)) {
    painter_.setClipPath(*rectPath, Qt::IntersectClip);
    appliedClip_ = 0;  // the record's own clip ends with the record
  }
  if (state_.bkMode == gdi::kOpaque) {
    QPainterPath back;
    back.addRect(QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()));
    const QPainterPath canvasBack = place.map(back);
    ChargeRaster(canvasBack, 0);
    painter_.fillPath(canvasBack, state_.bkColor);
  }
  // Each character is filled as an outline of its own: Qt's glyph cache would keep every
  // character of every size that a file asks for, and one outline of a whole line costs the
  // square of its length.
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  // The characters that reach the canvas, charged all together before any is drawn.
  const QRectF visible = QRectF(bounds_).adjusted(-2, -2, 2, 2);
  std::vector<std::pair<const Piece*, double>> shown;  // and where each starts
  double work = 0;
  for (const Piece& p : pieces) {
    const QRectF box(x - pixels, baseline - 2 * pixels, p.advance + 2 * pixels, 3 * pixels);
    const QRectF reach = place.mapRect(box) & visible;
    if (!reach.isEmpty()) {
      shown.emplace_back(&p, x);
      work += kGlyphWork + reach.width() * reach.height();
    }
    x += p.advance;
  }
  budget_.Raster(work);
  for (const auto& [p, at] : shown) {
    QPainterPath glyph;
    glyph.addText(QPointF(at, baseline), font, text.mid(p->at, p->length));
    const QPainterPath canvasGlyph = place.map(glyph);
    budget_.Points(canvasGlyph.elementCount());
    painter_.fillPath(canvasGlyph, state_.textColor);
  }
  painter_.setRenderHint(QPainter::Antialiasing, false);
  if (updatePosition && sx > 0) state_.position = ref + QPointF(width / sx, 0);
}

}  // namespace picture::metafile
