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
constexpr double kGlyphRowCost = 100;  // a character's outline crosses a row about ten times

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
  budget_.Points(text.size());
  budget_.Raster(double(text.size()) * kGlyphRowCost * (std::min(pixels, double(bounds_.height())) + 2));

  const QFont font = MakeFont(f, pixels);
  const QFontMetricsF metrics(font);
  std::vector<double> steps;
  double width = 0;
  if (!advances.empty()) {
    steps.reserve(advances.size());
    for (double a : advances) {
      const double step = std::isfinite(a * sx) ? Bounded(a * sx) : 0;
      steps.push_back(step);
      width += step;
    }
  } else {
    width = metrics.horizontalAdvance(text);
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
  double angle = -f.escapement / 10.0;
  if (t.type() >= QTransform::TxRotate) angle += std::atan2(ux.y(), ux.x()) * 180.0 / M_PI;

  if (rectPath && (options & gdi::kEtoClipped)) {
    painter_.setClipPath(*rectPath, Qt::IntersectClip);
    appliedClip_ = 0;  // the record's own clip ends with the record
  }
  painter_.setTransform(QTransform::fromTranslate(Bounded(origin.x()), Bounded(origin.y()))
                            .rotate(angle));
  if (state_.bkMode == gdi::kOpaque)
    painter_.fillRect(QRectF(x, baseline - metrics.ascent(), width,
                             metrics.ascent() + metrics.descent()),
                      state_.bkColor);
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setFont(font);
  painter_.setPen(state_.textColor);
  if (steps.empty()) {
    painter_.drawText(QPointF(x, baseline), text);
  } else {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      const qsizetype n = pair ? 2 : 1;
      painter_.drawText(QPointF(x, baseline), text.mid(i, n));
      for (qsizetype k = 0; k < n; ++k)
        if (std::size_t(i + k) < steps.size()) x += steps[i + k];
      i += n - 1;
    }
  }
  painter_.resetTransform();
  if (updatePosition && sx > 0) state_.position = ref + QPointF(width / sx, 0);
}

}  // namespace picture::metafile
