// Bitmap output of the canvas: stretched and mirrored blits with their raster operations, and
// the pattern fills that need no source bitmap.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/picture/metafile/Canvas.h"
#include "platform/picture/metafile/Failure.h"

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

void Canvas::OnWhitePage(const QRectF& canvasBounds, QPainter::CompositionMode op,
                         const std::function<void(QPainter::CompositionMode)>& draw) {
  // Bitwise raster operations read the canvas as the white page of the printer or window that
  // files are made for: where nothing is drawn yet, or only partly, the page shows. Whatever
  // they paint is opaque, as on a device without alpha.
  const QRect r = canvasBounds.toAlignedRect() & bounds_;
  if (r.isEmpty()) return;
  // The pixels of the page, row by row; each pass visits them in that order.
  std::vector<bool> page(std::size_t(r.width()) * std::size_t(r.height()));
  const auto pass = [&](auto&& visit) {
    std::size_t i = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x, ++i) visit(line[x], i, y - r.top(), x - r.left());
    }
  };
  pass([&](QRgb& p, std::size_t i, int, int) {
    const int rest = 255 - qAlpha(p);
    page[i] = rest == 255;
    const auto onWhite = [rest](int c) { return std::min(c + rest, 255); };  // premultiplied
    if (rest > 0) p = qRgba(onWhite(qRed(p)), onWhite(qGreen(p)), onWhite(qBlue(p)), 255);
  });
  draw(op);
  bool unsure = false;
  pass([&](QRgb& p, std::size_t i, int, int) {
    p |= 0xFF000000u;
    page[i] = page[i] && p == 0xFFFFFFFFu;
    unsure = unsure || page[i];
  });
  if (!unsure) return;
  // A pixel of the page that is still white was painted white, or not reached (outside the
  // clip or the bitmap), which leaves it unpainted: drawn once more, as a copy onto nothing,
  // only the first are covered.
  budget_.Raster(double(r.width()) * r.height() * kPixelWork);
  const QImage once = image_.copy(r);
  if (once.isNull()) OverLimit("メモリー");
  pass([&](QRgb& p, std::size_t i, int, int) {
    if (page[i]) p = 0;
  });
  draw(QPainter::CompositionMode_SourceOver);
  pass([&](QRgb& p, std::size_t i, int row, int column) {
    if (!page[i]) p = reinterpret_cast<const QRgb*>(once.constScanLine(row))[column];
    else if (p != 0) p = 0xFFFFFFFFu;
  });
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
  const auto draw = [&](QPainter::CompositionMode drawMode) {
    painter_.setTransform(m);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, state_.stretchMode == gdi::kHalftone);
    painter_.setCompositionMode(drawMode);
    painter_.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter_.drawImage(part.topLeft(), *drawn, from);
    painter_.setOpacity(1);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.resetTransform();
  };
  if (bitwise) {
    OnWhitePage(reach, mode, draw);
  } else {
    draw(mode);
  }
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
      OnWhitePage(reach,
                  rop == gdi::kDstInvert ? QPainter::RasterOp_NotDestination
                                         : QPainter::RasterOp_SourceXorDestination,
                  [&](QPainter::CompositionMode mode) {
                    painter_.setCompositionMode(mode);
                    painter_.fillPath(canvas, rop == gdi::kDstInvert ? QBrush(Qt::black)
                                                                     : MakeBrush(state_.brush));
                    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
                  });
      return;
    default:  // the pattern copy, and what else would combine brush and screen
      if (state_.brush.style != gdi::kBsNull) painter_.fillPath(canvas, MakeBrush(state_.brush));
      return;
  }
}

}  // namespace picture::metafile
