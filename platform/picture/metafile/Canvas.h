#pragma once
// The device context that metafile records draw through: the selected objects and modes, the
// mapping from logical units to canvas pixels, the clip region, the path being recorded and
// the saved states. It paints on a QImage with QPainter; every shape is mapped to canvas
// pixels first, so that coordinates can be bounded and the work of each shape estimated.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/picture/metafile/Budget.h"
#include "platform/picture/metafile/Gdi.h"

namespace picture::metafile {

// Canvas coordinates are bounded, so that hostile mappings cannot feed the rasteriser values
// that it handles badly (dashes along a line of 10^15 pixels, overflowing fixed point).
inline constexpr double kCoordinateLimit = 4'194'304.0;
inline double Bounded(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

struct DcState {
  Pen pen;
  Brush brush;
  Font font;
  QColor textColor = Qt::black;
  QColor bkColor = Qt::white;
  int bkMode = gdi::kOpaque;
  int polyFillMode = gdi::kAlternate;
  int mapMode = gdi::kMmText;
  int rop2 = 13;  // copy pen
  int stretchMode = 1;
  std::uint32_t textAlign = 0;
  bool clockwise = false;  // arc direction
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  QTransform world;
  QPointF position;  // the current position, logical units
  // Canvas pixels; none means the whole canvas. Changed only through the clip methods.
  std::optional<QRegion> clip;
};

class Canvas {
 public:
  enum class ArcKind { Arc, ArcTo, Chord, Pie };

  // Paints on `image`, which must outlive the canvas. `playback` maps the file's device units
  // to canvas pixels; `unitsPerMm` gives device units per millimetre for the metric and
  // English mapping modes.
  Canvas(QImage& image, Budget& budget, const QTransform& playback, QPointF unitsPerMm);

  DcState& State() { return state_; }
  const QTransform& Playback() const { return playback_; }
  // World transform, then window to viewport, then device units to canvas pixels.
  QTransform LogicalToCanvas() const;

  void SaveDC();
  // Negative: that many states back; positive: the state saved as that number.
  void RestoreDC(int which);

  // Lines and shapes, in logical units.
  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void Polyline(const QPolygonF& points);
  void PolylineTo(const QPolygonF& points);
  void PolyBezier(const QPolygonF& points);
  void PolyBezierTo(const QPolygonF& points);
  void PolyDraw(const QPolygonF& points, const std::vector<std::uint8_t>& types);
  void Polygon(const QPolygonF& points);
  void PolyPolygon(const std::vector<QPolygonF>& polygons);
  void PolyPolyline(const std::vector<QPolygonF>& polylines);
  void Rectangle(const QRectF& box);
  void RoundRect(const QRectF& box, QSizeF corner);
  void Ellipse(const QRectF& box);
  void Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
  void AngleArc(QPointF center, double radius, double startDegrees, double sweepDegrees);
  void SetPixel(QPointF p, const QColor& color);

  // The path bracket.
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void AbortPath();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void WidenPath();
  void SelectClipPath(int mode);

  // Clipping. Regions are in canvas pixels (see MapRects).
  void IntersectClipRect(const QRectF& logical);
  void ExcludeClipRect(const QRectF& logical);
  void OffsetClip(QPointF logical);
  void SelectClipRegion(const std::optional<QRegion>& region, int mode);
  // Rectangles in some units, through `toCanvas`, as a canvas region (see UniteRects).
  QRegion MapRects(const std::vector<QRect>& rects, const QTransform& toCanvas);
  // Fills the region cut to the clip, rectangle by rectangle, without the painter's clip.
  void FillRegion(const QRegion& region, const Brush& brush);

  // Text at a logical reference point; `advances` (logical units, one per UTF-16 unit of
  // `text`) may be empty. `rect` is the record's clipping or opaque rectangle.
  void Text(QPointF reference, const QString& text, const std::vector<double>& advances,
            std::uint32_t options, const std::optional<QRectF>& rect);

  // Draws the part `source` (image pixels) of `image` into the logical rectangle `dest`.
  void Bitmap(const QRectF& dest, const QImage& image, const QRectF& source, std::uint32_t rop,
              double opacity = 1.0);
  // A raster operation without a source bitmap: pattern fills, inversion, black, white.
  void PatBlt(const QRectF& dest, std::uint32_t rop);

 private:
  QPainterPath ToCanvas(const QPainterPath& logical);
  // Draws a figure: into the open path bracket, or filled and stroked now.
  void Figure(const QPainterPath& logical, bool fill);
  // Continues the current figure from the current position (LineTo and its kind).
  void Continue(const QPainterPath& logicalFromPosition);
  void Paint(QPainterPath canvas, bool fill, bool stroke);
  // Charges the estimated rasterisation work of an outline in canvas pixels.
  void ChargeRaster(const QPainterPath& canvas, double penWidth, double factor = 1);
  QPen MakePen() const;
  QBrush MakeBrush(const Brush& brush) const;
  double Scale() const;
  // Hands the clip and the background to the painter before it draws.
  void Prepare();
  void ApplyClip();
  void SetBackground();
  QRegion RectRegion(const QRectF& logical);
  QRegion PathRegion(const QPainterPath& canvas);
  void SetClip(std::optional<QRegion> clip);
  void Combine(const std::optional<QRegion>& region, int mode);
  // Runs `draw`, which paints within `canvasBounds` in the composition mode it is given, with
  // `op`, a bitwise raster operation, on the white page.
  void OnWhitePage(const QRectF& canvasBounds, QPainter::CompositionMode op,
                   const std::function<void(QPainter::CompositionMode)>& draw);

  QImage& image_;
  Budget& budget_;
  QPainter painter_;
  QTransform playback_;
  QPointF unitsPerMm_;
  QRect bounds_;
  DcState state_;
  std::vector<DcState> saved_;
  QPainterPath path_;  // canvas pixels
  bool pathOpen_ = false;
  bool figureOpen_ = false;
  unsigned clipVersion_ = 1, appliedClip_ = 0;
};

}  // namespace picture::metafile
