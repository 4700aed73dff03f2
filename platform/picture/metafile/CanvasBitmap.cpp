// Bitmap output of the canvas: stretched and mirrored blits with their raster operations, and
// the pattern fills that need no source bitmap.
#include <algorithm>
#include <cmath>

#include "platform/picture/metafile/Canvas.h"

namespace picture::metafile {
namespace {

// A blit that maps one source pixel to more canvas pixels than this is not drawn: no real file
// asks for it, and the rasteriser's fixed-point arithmetic does not survive it.
constexpr double kMaxBlitFactor = 1e6;

bool Sane(const QTransform& m) {
  for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
    if (!std::isfinite(v) || std::abs(v) > 4e6 * kMaxBlitFactor) return false;
  return std::abs(m.m11()) + std::abs(m.m12()) <= kMaxBlitFactor &&
         std::abs(m.m21()) + std::abs(m.m22()) <= kMaxBlitFactor;
}

// Work of copying an area compared with an outline edge crossing a row.
constexpr double kPixelWork = 0.25;

}  // namespace

void Canvas::MakeOpaque(const QRectF& canvasBounds) {
  // Bitwise raster operations also combine the alpha bytes; whatever they leave painted is
  // opaque, as on a device without alpha.
  const QRect r = canvasBounds.toAlignedRect() & bounds_;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x)
      if (line[x] != 0) line[x] |= 0xFF000000u;
  }
}

void Canvas::Bitmap(const QRectF& dest, const QImage& image, const QRectF& source,
                    std::uint32_t rop, double opacity) {
  if (source.width() == 0 || source.height() == 0 || dest.width() == 0 || dest.height() == 0)
    return;
  const QRectF part = source.normalized() & QRectF(image.rect());
  if (part.isEmpty()) return;
  const QTransform m = QTransform::fromTranslate(-source.x(), -source.y()) *
                       QTransform::fromScale(dest.width() / source.width(),
                                             dest.height() / source.height()) *
                       QTransform::fromTranslate(dest.x(), dest.y()) * LogicalToCanvas();
  if (!Sane(m)) return;
  const QRectF reach = m.mapRect(part) & QRectF(bounds_);
  if (reach.isEmpty()) return;
  budget_.Raster(reach.width() * reach.height() * kPixelWork);

  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  bool bitwise = true;
  switch (rop) {
    case gdi::kSrcAnd: mode = QPainter::RasterOp_SourceAndDestination; break;
    case gdi::kSrcPaint: mode = QPainter::RasterOp_SourceOrDestination; break;
    case gdi::kSrcInvert: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: bitwise = false; break;
  }
  QImage inverted;
  const QImage* drawn = &image;
  QRectF from = part;
  if (rop == gdi::kNotSrcCopy) {
    inverted = image.copy(part.toAlignedRect());
    inverted.invertPixels();
    drawn = &inverted;
    from = QRectF(QPointF(0, 0), part.size());
  }
  Prepare();
  painter_.setTransform(m);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, state_.stretchMode == gdi::kHalftone);
  painter_.setCompositionMode(mode);
  painter_.setOpacity(std::clamp(opacity, 0.0, 1.0));
  painter_.drawImage(part.topLeft(), *drawn, from);
  painter_.setOpacity(1);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.resetTransform();
  if (bitwise) MakeOpaque(reach);
}

void Canvas::PatBlt(const QRectF& dest, std::uint32_t rop) {
  QPainterPath path;
  path.addRect(dest.normalized());
  const QPainterPath canvas = ToCanvas(path);
  const QRectF reach = canvas.controlPointRect() & QRectF(bounds_);
  if (reach.isEmpty()) return;
  budget_.Raster(reach.width() * reach.height() * kPixelWork);
  Prepare();
  switch (rop) {
    case gdi::kBlackness: painter_.fillPath(canvas, Qt::black); return;
    case gdi::kWhiteness: painter_.fillPath(canvas, Qt::white); return;
    case gdi::kDstInvert:
    case gdi::kPatInvert:
      painter_.setCompositionMode(rop == gdi::kDstInvert ? QPainter::RasterOp_NotDestination
                                                         : QPainter::RasterOp_SourceXorDestination);
      painter_.fillPath(canvas, rop == gdi::kDstInvert ? QBrush(Qt::black)
                                                       : MakeBrush(state_.brush));
      painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
      MakeOpaque(reach);
      return;
    default:  // the pattern copy, and what else would combine brush and screen
      if (state_.brush.style != gdi::kBsNull) painter_.fillPath(canvas, MakeBrush(state_.brush));
      return;
  }
}

}  // namespace picture::metafile
