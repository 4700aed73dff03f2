/*
 * Draws metafile shapes, given in logical units, on an image. A shape becomes a path that goes to
 * Figure when it stands alone or to Continue when it starts at the current position; both map it
 * to canvas pixels and either add it to path_, while a path bracket is open, or hand it to Paint.
 * Paint charges the budget before it draws, and brings the painter's clip and background up to
 * date through Prepare. path_ and the clip are kept in canvas pixels, so a later change of mapping
 * does not move them. Changes of the clip raise clipVersion_, which tells ApplyClip to set it
 * again.
 */
#include "platform/picture/metafile/Canvas.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

#include "platform/picture/metafile/Failure.h"
#include "platform/picture/metafile/Region.h"

namespace picture::metafile {
namespace {

void BoundPath(QPainterPath& path) {
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const double x = Bounded(e.x), y = Bounded(e.y);
    // Control points are elements too, so curves are bounded along with lines. Only a coordinate
    // that Bounded changes is written back.
    if (x != e.x || y != e.y) path.setElementPositionAt(i, x, y);
  }
}

Qt::BrushStyle HatchStyle(std::uint32_t hatch) {
  switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
  }
}

// Making a region from an outline costs this many times what filling it does.
constexpr double kRegionFactor = 25;
// Work of filling one rectangle of a region, and of each of its pixels.
constexpr double kFillRectWork = 170;
// A rectangle of 100 by 20 pixels thus costs 170 + 2000 * 0.5 = 1170.
constexpr double kFillPixelWork = 0.5;

// The parametric angle (degrees, counter-clockwise on screen) at which the line from the
// centre of `box` towards `p` meets the ellipse.
double EllipseAngle(const QRectF& box, QPointF p) {
  // `box` must have a width and a height, which Arc checks first. Dividing by the radii turns the
  // ellipse into a circle, and y is negated because it grows downwards on the canvas. In a box of
  // 200 by 100, a point 100 right of and 50 above the centre gives atan2(1, 1), 45 degrees,
  // although the line itself is flatter.
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

// The polygon cut to a rectangle, one side at a time. Inside the rectangle its fill stays the
// same under either fill rule.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& r) {
  // Sutherland-Hodgman clipping: what one side leaves is the input of the next, and nothing is
  // left to do once a side has removed every point.
  QPolygonF in = polygon;
  for (int side = 0; side < 4 && !in.isEmpty(); ++side) {
    auto inside = [&](QPointF p) {
      switch (side) {
        case 0: return p.x() >= r.left();
        case 1: return p.x() <= r.right();
        case 2: return p.y() >= r.top();
        default: return p.y() <= r.bottom();
      }
    };
    auto cross = [&](QPointF a, QPointF b) {
      const double edge = side == 0 ? r.left() : side == 1 ? r.right() : side == 2 ? r.top() : r.bottom();
      // Called only when one end is inside and the other is not, so the two differ in the
      // coordinate that is divided by. For a left edge at 0, a.x = -10 and b.x = 30 give t = 10 /
      // 40, a quarter of the way.
      const double t = side < 2 ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
      return a + (b - a) * t;
    };
    QPolygonF out;
    out.reserve(in.size() + 4);
    for (qsizetype i = 0; i < in.size(); ++i) {
      // The point before the first is the last one, so the polygon is taken as closed.
      const QPointF cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
      if (inside(cur)) {
        // An edge that enters adds the crossing before its end point; one that leaves adds the
        // crossing alone.
        if (!inside(prev)) out << cross(prev, cur);
        out << cur;
      } else if (inside(prev)) {
        out << cross(prev, cur);
      }
    }
    in.swap(out);
  }
  return in;
}

}  // namespace

Canvas::Canvas(QImage& image, Budget& budget, const QTransform& playback, QPointF unitsPerMm)
    : image_(image), budget_(budget), painter_(&image), playback_(playback),
      unitsPerMm_(unitsPerMm), bounds_(image.rect()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QTransform Canvas::LogicalToCanvas() const {
  double sx = 1, sy = 1;
  const auto& s = state_;
  // The metric and English modes first get the millimetres of one logical unit, such as 0.254 for
  // a hundredth of an inch; y is negative because it points up in these modes.
  switch (s.mapMode) {
    case gdi::kMmLoMetric: sx = 0.1, sy = -0.1; break;
    case gdi::kMmHiMetric: sx = 0.01, sy = -0.01; break;
    case gdi::kMmLoEnglish: sx = 0.254, sy = -0.254; break;
    case gdi::kMmHiEnglish: sx = 0.0254, sy = -0.0254; break;
    case gdi::kMmTwips: sx = 25.4 / 1440, sy = -25.4 / 1440; break;
    case gdi::kMmIsotropic:
    case gdi::kMmAnisotropic:
      sx = s.viewportExt.width() / s.windowExt.width();
      sy = s.viewportExt.height() / s.windowExt.height();
      if (s.mapMode == gdi::kMmIsotropic) {
        // Isotropic mapping takes the smaller scale for both axes but keeps each sign, so a
        // flipped axis stays flipped: 0.2 and -0.1 become 0.1 and -0.1.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      }
      break;
    default: break;
  }
  // Relies on the five fixed-size modes having consecutive values. Only they are in millimetres
  // here; the extents already give a ratio of units.
  if (s.mapMode >= gdi::kMmLoMetric && s.mapMode <= gdi::kMmTwips) {
    sx *= unitsPerMm_.x();
    sy *= unitsPerMm_.y();
  }
  // Maps the window origin onto the viewport origin: with windowOrg 100, scale 0.5 and viewportOrg
  // 10 the offset is 10 - 50 = -40, and x = 100 lands on 50 - 40 = 10.
  const QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                        s.viewportOrg.y() - s.windowOrg.y() * sy);
  // Qt applies the left factor first: world, then page, then playback. The order cannot be changed
  // without moving the picture.
  return s.world * page * playback_;
}

// The geometric mean of the scales of both axes, from the area that a unit square maps to: scales
// of 2 and 8 give 4. A pen therefore has one width even under uneven scaling.
double Canvas::Scale() const { return std::sqrt(std::abs(LogicalToCanvas().determinant())); }

void Canvas::SaveDC() {
  if (saved_.size() >= Limits::kSavedStates) OverLimit("保存した描画状態の数");
  saved_.push_back(state_);
}

void Canvas::RestoreDC(int which) {
  const auto depth = static_cast<std::int64_t>(saved_.size());
  // Negative numbers count back from the newest state, positive ones count from the oldest,
  // starting at 1. With three saved, -1 gives index 2 and 1 gives index 0.
  const std::int64_t target = which < 0 ? depth + which : std::int64_t{which} - 1;
  if (which == 0 || target < 0 || target >= depth) return;  // no such state: nothing changes
  state_ = saved_[target];
  // The restored state and those saved after it are dropped, so they cannot be restored again.
  saved_.resize(target);
  // The restored state may hold another clip than the one the painter has.
  ++clipVersion_;
}

QPainterPath Canvas::ToCanvas(const QPainterPath& logical) {
  // Charged before the mapping, so an oversized path is refused before it is copied.
  budget_.Points(logical.elementCount());
  QPainterPath canvas = LogicalToCanvas().map(logical);
  BoundPath(canvas);
  return canvas;
}

void Canvas::Figure(const QPainterPath& logical, bool fill) {
  QPainterPath canvas = ToCanvas(logical);
  // Inside a bracket `fill` has no effect: whether the path is filled or stroked is decided by the
  // call that uses it later.
  if (pathOpen_) {
    path_.addPath(canvas);
    // A whole figure ends here; the next Continue must start a new one instead of joining it.
    figureOpen_ = false;
    return;
  }
  Paint(std::move(canvas), fill, true);
}

void Canvas::Continue(const QPainterPath& logicalFromPosition) {
  QPainterPath canvas = ToCanvas(logicalFromPosition);
  // Taken from the logical path, not the mapped one, because the position is mapped again with the
  // next shape. It moves whether or not a bracket is open.
  state_.position = logicalFromPosition.currentPosition();
  if (!pathOpen_) {
    Paint(std::move(canvas), false, true);
    return;
  }
  if (figureOpen_) {
    // Joined to the figure in progress, so that CloseFigure closes all the pieces as one outline.
    path_.connectPath(canvas);
  } else {
    path_.addPath(canvas);
  }
  figureOpen_ = true;
}

void Canvas::ChargeRaster(const QPainterPath& canvas, double penWidth, double factor) {
  // The rasteriser keeps the cells of each row in a sorted list, so a row that n edges cross
  // costs about n squared. Count the crossings of every canvas row from the outline's edges
  // (a stroke has two sides, widened by the pen) and charge the sum of their squares.
  const int rows = bounds_.height();
  // The pen reaches half its width to either side; the extra pixel leaves room for rounding.
  const double half = penWidth / 2 + 1;
  const QRectF box = canvas.controlPointRect();
  // A path wholly above or below the canvas gets top equal to bottom and is charged for its
  // elements only.
  const int top = int(std::clamp(std::floor(box.top() - half), 0.0, double(rows)));
  const int bottom = int(std::clamp(std::ceil(box.bottom() + half), 0.0, double(rows)));
  double work = canvas.elementCount();
  if (bottom > top) {
    // Holds changes, not counts: an edge adds its share at its first row and takes it off at the
    // row after its last, so a tall edge costs two writes. The additional slot is for edges that
    // reach `bottom`.
    std::vector<double> starts(std::size_t(bottom - top) + 1, 0.0);
    const double sides = penWidth > 1 ? 2 : 1;
    auto edge = [&](QPointF a, QPointF b) {
      const double y0 = std::min(a.y(), b.y()) - half, y1 = std::max(a.y(), b.y()) + half;
      const int r0 = int(std::clamp(std::floor(y0), double(top), double(bottom)));
      const int r1 = int(std::clamp(std::ceil(y1), double(top), double(bottom)));
      if (r1 <= r0) return;
      // Only the part of the edge over the canvas makes cells.
      const double left = std::max(std::min(a.x(), b.x()) - half, 0.0);
      const double right = std::min(std::max(a.x(), b.x()) + half, double(bounds_.width()));
      const double span = y1 - y0;
      // A flat edge puts many cells in few rows, so its width is spread over its height. Without a
      // pen, an edge from (20, 30) to (120, 38) on a wide canvas has a span of 10 and a width of
      // 102 with the margins, which makes 1 + 10.2 = 11.2 per row. The span is at least 2, because
      // `half` is at least 1.
      const double perRow = sides * (1 + std::max(right - left, 0.0) / span) + 2 * penWidth / span;
      starts[r0 - top] += perRow;
      starts[r1 - top] -= perRow;
    };
    QPointF first, last;
    for (int i = 0; i < canvas.elementCount(); ++i) {
      const QPainterPath::Element e = canvas.elementAt(i);
      const QPointF p(e.x, e.y);
      if (e.isMoveTo()) {
        if (i > 0) edge(last, first);  // the fill closes each figure
        first = p;
      } else {
        // Curves are counted by the lines between their control points, without being flattened.
        edge(last, p);
      }
      last = p;
    }
    // No move follows the last figure, so it is closed here.
    edge(last, first);
    double crossing = 0;
    for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
      crossing += starts[r];
      // The running sum is the crossings of this row: 10 of them cost 110, 100 of them 10,100.
      work += crossing * crossing + crossing;
    }
  }
  budget_.Raster(work * factor);
}

void Canvas::Paint(QPainterPath canvas, bool fill, bool stroke) {
  // `canvas` is already in canvas pixels. Nothing is charged when nothing would be drawn.
  if (state_.rop2 == gdi::kR2Nop || canvas.isEmpty()) return;
  const bool filled = fill && state_.brush.style != gdi::kBsNull;
  const bool stroked = stroke && (state_.pen.style & gdi::kPsStyleMask) != gdi::kPsNull;
  if (!filled && !stroked) return;
  const QPen pen = stroked ? MakePen() : QPen();
  // Must come before the drawing, which cannot be interrupted once it has begun.
  ChargeRaster(canvas, stroked ? pen.widthF() : 0);
  Prepare();
  if (filled) {
    // The fill mode is the one in force now, not the one when the path was built.
    canvas.setFillRule(state_.polyFillMode == gdi::kWinding ? Qt::WindingFill : Qt::OddEvenFill);
    painter_.fillPath(canvas, MakeBrush(state_.brush));
  }
  // Stroked after the fill, so that the outline lies on top of it.
  if (stroked) painter_.strokePath(canvas, pen);
}

QPen Canvas::MakePen() const {
  const Pen& p = state_.pen;
  QColor color = p.color;
  if (state_.rop2 == gdi::kR2Black) color = Qt::black;
  if (state_.rop2 == gdi::kR2White) color = Qt::white;
  double width = p.width * Scale();
  if (!(width >= 1)) width = 1;  // GDI draws at least one pixel; also catches NaN
  // At most twice the longest canvas side, 32,768 pixels, however large the scale is.
  width = std::min(width, 2.0 * Limits::kSide);
  QPen pen(color, width);
  // Any style other than these four leaves the pen solid.
  switch (p.style & gdi::kPsStyleMask) {
    case gdi::kPsDash: pen.setStyle(Qt::DashLine); break;
    case gdi::kPsDot: pen.setStyle(Qt::DotLine); break;
    case gdi::kPsDashDot: pen.setStyle(Qt::DashDotLine); break;
    case gdi::kPsDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  switch (p.style & gdi::kPsEndcapMask) {
    case gdi::kPsEndcapSquare: pen.setCapStyle(Qt::SquareCap); break;
    case gdi::kPsEndcapFlat: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (p.style & gdi::kPsJoinMask) {
    case gdi::kPsJoinBevel: pen.setJoinStyle(Qt::BevelJoin); break;
    case gdi::kPsJoinMiter:
      pen.setJoinStyle(Qt::MiterJoin);
      // Qt's default limit of 2 would cut off sharp corners much sooner.
      pen.setMiterLimit(10);
      break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  return pen;
}

QBrush Canvas::MakeBrush(const Brush& b) const {
  // Null brushes do not get here: Paint and FillRegion leave them out.
  QColor color = b.color;
  if (state_.rop2 == gdi::kR2Black) color = Qt::black;
  if (state_.rop2 == gdi::kR2White) color = Qt::white;
  switch (b.style) {
    case gdi::kBsHatched: return QBrush(color, HatchStyle(b.hatch));
    case gdi::kBsPattern:
    case gdi::kBsDibPattern:
    case gdi::kBsDibPatternPt:
      // A pattern brush without an image falls back to its plain colour.
      if (!b.pattern.isNull()) return QBrush(b.pattern);
      return QBrush(color);
    default: return QBrush(color);
  }
}

void Canvas::Prepare() {
  ApplyClip();
  SetBackground();
}

void Canvas::SetBackground() {
  painter_.setBackgroundMode(state_.bkMode == gdi::kOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_.setBackground(state_.bkColor);
}

void Canvas::ApplyClip() {
  // Comparing versions avoids comparing regions, and avoids charging for the same clip again with
  // each shape.
  if (appliedClip_ != clipVersion_) {
    if (state_.clip) {
      // Tested before the region reaches the painter, which would reserve the spans at once.
      if (ClipSpans(*state_.clip) > Limits::kClipSpans) OverLimit("クリップ領域の複雑さ");
      // Of the spans reserved, the painter fills one per row of each rectangle.
      double rows = 0;
      for (const QRect& r : *state_.clip) rows += r.height();
      budget_.Raster(rows);
      painter_.setClipRegion(*state_.clip);
    } else {
      painter_.setClipping(false);
    }
    // Reached only when no bound was passed, so a refused clip is not recorded as applied.
    appliedClip_ = clipVersion_;
  }
}

// Shapes.

void Canvas::MoveTo(QPointF p) {
  state_.position = p;
  // The next line starts a figure of its own at the new position.
  figureOpen_ = false;
}

void Canvas::LineTo(QPointF p) {
  QPainterPath path(state_.position);
  path.lineTo(p);
  Continue(path);
}

void Canvas::Polyline(const QPolygonF& points) {
  if (points.size() < 2) return;
  QPainterPath path;
  path.addPolygon(points);
  Figure(path, false);
}

void Canvas::PolylineTo(const QPolygonF& points) {
  if (points.isEmpty()) return;
  QPainterPath path(state_.position);
  for (const QPointF& p : points) path.lineTo(p);
  Continue(path);
}

void Canvas::PolyBezier(const QPolygonF& points) {
  if (points.size() < 4) return;
  QPainterPath path(points[0]);
  // Each curve takes three more points and an incomplete group at the end is ignored: of 9 points,
  // 0 to 6 make two curves, and 7 and 8 are dropped.
  for (qsizetype i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  Figure(path, false);
}

void Canvas::PolyBezierTo(const QPolygonF& points) {
  if (points.size() < 3) return;
  QPainterPath path(state_.position);
  // Starts at 0 because the current position serves as the first curve's start point.
  for (qsizetype i = 0; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  Continue(path);
}

void Canvas::PolyDraw(const QPolygonF& points, const std::vector<std::uint8_t>& types) {
  constexpr std::uint8_t kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
  QPainterPath path(state_.position);
  for (qsizetype i = 0; i < points.size(); ++i) {
    // The close flag can be combined with a line or a curve, as in 3 = 2 + 1. `types` must hold an
    // entry for each point.
    const std::uint8_t t = types[i] & ~kClose;
    if (t == kMove) {
      path.moveTo(points[i]);
    } else if (t == kLine) {
      path.lineTo(points[i]);
    } else if (t == kBezier && i + 2 < points.size()) {
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
      i += 2;
    }
    // After a curve, i stands on its last point, so it is that point's flag which closes the
    // figure.
    if (types[i] & kClose) path.closeSubpath();
  }
  Continue(path);
}

void Canvas::Polygon(const QPolygonF& points) {
  if (points.size() < 2) return;
  QPainterPath path;
  path.addPolygon(points);
  path.closeSubpath();
  Figure(path, true);
}

void Canvas::PolyPolygon(const std::vector<QPolygonF>& polygons) {
  // One path for all polygons, so that the fill rule decides about overlaps and holes; filling
  // them one by one would paint over the holes.
  QPainterPath path;
  for (const QPolygonF& p : polygons) {
    if (p.size() < 2) continue;
    path.addPolygon(p);
    path.closeSubpath();
  }
  Figure(path, true);
}

void Canvas::PolyPolyline(const std::vector<QPolygonF>& polylines) {
  QPainterPath path;
  for (const QPolygonF& p : polylines)
    if (p.size() >= 2) path.addPolygon(p);
  Figure(path, false);
}

void Canvas::Rectangle(const QRectF& box) {
  QPainterPath path;
  path.addRect(box.normalized());
  Figure(path, true);
}

void Canvas::RoundRect(const QRectF& box, QSizeF corner) {
  const QRectF r = box.normalized();
  // `corner` is the full size of the corner ellipse, hence the halving. A corner 30 wide on a box
  // 20 wide gives min(15, 10) = 10.
  const double rx = std::min(std::abs(corner.width()) / 2, r.width() / 2);
  const double ry = std::min(std::abs(corner.height()) / 2, r.height() / 2);
  QPainterPath path;
  path.addRoundedRect(r, rx, ry);
  Figure(path, true);
}

void Canvas::Ellipse(const QRectF& box) {
  QPainterPath path;
  path.addEllipse(box.normalized());
  Figure(path, true);
}

void Canvas::Arc(ArcKind kind, const QRectF& rawBox, QPointF start, QPointF end) {
  const QRectF box = rawBox.normalized();
  if (box.width() <= 0 || box.height() <= 0) return;
  const double a0 = EllipseAngle(box, start);
  double sweep = EllipseAngle(box, end) - a0;
  // The sweep gets the sign of the drawing direction. From 170 to -170 degrees the difference is
  // -340: clockwise keeps it, counter-clockwise makes it 20. Equal angles give a full turn either
  // way.
  if (state_.clockwise) {
    while (sweep >= 0) sweep -= 360;
  } else {
    while (sweep <= 0) sweep += 360;
  }
  QPainterPath path;
  switch (kind) {
    case ArcKind::Arc:
      path.arcMoveTo(box, a0);
      path.arcTo(box, a0, sweep);
      Figure(path, false);
      return;
    case ArcKind::ArcTo:
      path.moveTo(state_.position);
      // arcTo first draws a line from the current position to the start of the arc.
      path.arcTo(box, a0, sweep);
      Continue(path);
      return;
    case ArcKind::Chord:
      path.arcMoveTo(box, a0);
      path.arcTo(box, a0, sweep);
      path.closeSubpath();
      Figure(path, true);
      return;
    case ArcKind::Pie:
      // Starting at the centre makes arcTo draw the first radius and closeSubpath the second.
      path.moveTo(box.center());
      path.arcTo(box, a0, sweep);
      path.closeSubpath();
      Figure(path, true);
      return;
  }
}

void Canvas::AngleArc(QPointF center, double radius, double startDegrees, double sweepDegrees) {
  // fmod of an infinite angle would be NaN, and clamp lets NaN through.
  if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
  // More than one turn looks like one turn; the bound keeps the curve small.
  sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
  const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
  QPainterPath path(state_.position);
  path.arcTo(box, std::fmod(startDegrees, 360.0), sweepDegrees);
  Continue(path);
}

void Canvas::SetPixel(QPointF p, const QColor& color) {
  const QPointF c = LogicalToCanvas().map(p);
  // Bounded comes before the casts, since converting a double beyond int's range is undefined.
  if (!bounds_.contains(QPoint(int(Bounded(std::floor(c.x()))), int(Bounded(std::floor(c.y()))))))
    return;
  Prepare();
  painter_.fillRect(QRectF(std::floor(c.x()), std::floor(c.y()), 1, 1), color);
}

// The path bracket.

void Canvas::BeginPath() {
  path_ = QPainterPath();
  pathOpen_ = true;
  figureOpen_ = false;
}

// path_ stays, for the calls that fill, stroke, widen or clip with it; they do nothing while the
// bracket is open.
void Canvas::EndPath() { pathOpen_ = false; }

void Canvas::CloseFigure() {
  if (!pathOpen_) return;
  path_.closeSubpath();
  figureOpen_ = false;
}

void Canvas::AbortPath() {
  path_ = QPainterPath();
  pathOpen_ = false;
}

void Canvas::FillPath() {
  if (pathOpen_) return;
  // The path is used up even when Paint draws nothing or raises an error.
  Paint(std::exchange(path_, QPainterPath()), true, false);
}

void Canvas::StrokePath() {
  if (pathOpen_) return;
  Paint(std::exchange(path_, QPainterPath()), false, true);
}

void Canvas::StrokeAndFillPath() {
  if (pathOpen_) return;
  Paint(std::exchange(path_, QPainterPath()), true, true);
}

void Canvas::WidenPath() {
  if (pathOpen_ || path_.isEmpty()) return;
  // Charged before the stroker runs, because its work cannot be interrupted. Unlike the drawing
  // calls, this one leaves a path behind.
  ChargeRaster(path_, MakePen().widthF());
  QPainterPathStroker stroker(MakePen());
  path_ = stroker.createStroke(path_);
  // The outline may have many more elements than the path it came from, so it counts as new
  // points.
  budget_.Points(path_.elementCount());
}

void Canvas::SelectClipPath(int mode) {
  if (pathOpen_) return;
  QPainterPath path = std::exchange(path_, QPainterPath());
  path.setFillRule(state_.polyFillMode == gdi::kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  Combine(PathRegion(path), mode);
}

// Clipping.

QRegion Canvas::PathRegion(const QPainterPath& canvas) {
  ChargeRaster(canvas, 0, kRegionFactor);
  // Cut to the canvas first: Qt's region of a polygon far outside it can fail (and leak).
  const QPolygonF polygon = ClipPolygon(canvas.toFillPolygon(), QRectF(bounds_).adjusted(-1, -1, 1, 1));
  // Removes the one-pixel margin of the cut, so the region lies within the canvas.
  return QRegion(polygon.toPolygon(), canvas.fillRule()) & bounds_;
}

QRegion Canvas::RectRegion(const QRectF& logical) {
  const QTransform t = LogicalToCanvas();
  // Without rotation or shear a rectangle stays a rectangle, which spares the costly way through
  // an outline.
  if (t.type() <= QTransform::TxScale) {
    // Clip rectangles hold their left and top edges, not their right and bottom ones.
    const QRectF r = t.mapRect(logical.normalized());
    const int left = int(Bounded(std::round(r.left()))), top = int(Bounded(std::round(r.top())));
    const int right = int(Bounded(std::round(r.right()))),
              bottom = int(Bounded(std::round(r.bottom())));
    // QRect includes both of its corners, so edges at 10 and 20 cover pixels 10 to 19, and equal
    // edges give an empty region.
    return QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))) & bounds_;
  }
  QPainterPath path;
  path.addRect(logical.normalized());
  QPainterPath canvas = t.map(path);
  BoundPath(canvas);
  return PathRegion(canvas);
}

QRegion Canvas::MapRects(const std::vector<QRect>& rects, const QTransform& toCanvas) {
  std::vector<QRect> parts;
  parts.reserve(std::min<std::size_t>(rects.size(), Limits::kRegionRects));
  for (const QRect& r : rects) {
    // Finds the index from the address, to look at the clock at the first rectangle and every
    // 65,536th after it.
    if ((&r - rects.data()) % Budget::kItemsPerLook == 0) budget_.Check();
    if (toCanvas.type() <= QTransform::TxScale) {
      const QRectF m = toCanvas.mapRect(QRectF(r));
      const QRect q(QPoint(int(Bounded(std::round(m.left()))), int(Bounded(std::round(m.top())))),
                    QPoint(int(Bounded(std::round(m.right()))) - 1,
                           int(Bounded(std::round(m.bottom()))) - 1));
      const QRect inside = q & bounds_;
      // Rectangles off the canvas, or scaled down to nothing, are dropped here.
      if (!inside.isEmpty()) parts.push_back(inside);
    } else {
      QPainterPath path;
      path.addRect(QRectF(r));
      QPainterPath canvas = toCanvas.map(path);
      BoundPath(canvas);
      const QRegion turned = PathRegion(canvas);
      parts.insert(parts.end(), turned.begin(), turned.end());
    }
  }
  // Rounding and turning can make the parts overlap, so they are united rather than taken as a
  // finished region.
  return UniteRects(std::move(parts), budget_);
}

void Canvas::SetClip(std::optional<QRegion> clip) {
  state_.clip = std::move(clip);
  // Whatever replaces state_.clip must raise the version, or the painter goes on using the old
  // clip.
  ++clipVersion_;
}

void Canvas::Combine(const std::optional<QRegion>& region, int mode) {
  // Only copying accepts a missing region, which then removes the clip; the other modes ignore it.
  if (mode == gdi::kRgnCopy) {
    SetClip(region);
    return;
  }
  if (!region) return;
  // No clip means the whole canvas, so excluding a rectangle leaves the rest of the canvas.
  const QRegion base = state_.clip ? *state_.clip : QRegion(bounds_);
  switch (mode) {
    case gdi::kRgnAnd: SetClip(Combined(base, *region, RegionOp::And, budget_)); break;
    case gdi::kRgnOr: SetClip(Combined(base, *region, RegionOp::Or, budget_)); break;
    case gdi::kRgnXor: SetClip(Combined(base, *region, RegionOp::Xor, budget_)); break;
    case gdi::kRgnDiff: SetClip(Combined(base, *region, RegionOp::Diff, budget_)); break;
    default: break;
  }
}

void Canvas::IntersectClipRect(const QRectF& logical) { Combine(RectRegion(logical), gdi::kRgnAnd); }

void Canvas::ExcludeClipRect(const QRectF& logical) { Combine(RectRegion(logical), gdi::kRgnDiff); }

void Canvas::OffsetClip(QPointF logical) {
  if (!state_.clip) return;
  const QTransform t = LogicalToCanvas();
  // The difference of two mapped points cancels the translation: at scale 2 and offset 5, a shift
  // of 10 gives 25 - 5 = 20 pixels.
  const QPointF d = t.map(logical) - t.map(QPointF(0, 0));
  // What moves off the canvas is cut away and does not return when the clip is moved back.
  SetClip(state_.clip->translated(int(Bounded(std::round(d.x()))), int(Bounded(std::round(d.y())))) &
          bounds_);
}

void Canvas::SelectClipRegion(const std::optional<QRegion>& region, int mode) {
  Combine(region, mode);
}

void Canvas::FillRegion(const QRegion& region, const Brush& brush) {
  if (state_.rop2 == gdi::kR2Nop || brush.style == gdi::kBsNull) return;
  // Cut to the clip first and filled without the painter's clip, so that the work charged is
  // that of the rectangles actually filled, and no region reaches the painter as a clip.
  const QRegion area = state_.clip ? Combined(region, *state_.clip, RegionOp::And, budget_) : region;
  double pixels = 0;
  for (const QRect& r : area) pixels += double(r.width()) * r.height();
  // Two rectangles of 10 by 10 cost 2 * 170 + 200 * 0.5 = 440.
  budget_.Raster(double(area.rectCount()) * kFillRectWork + pixels * kFillPixelWork);
  SetBackground();
  painter_.setClipping(false);
  // The painter's clip is now off whatever state_.clip holds; dropping the recorded version makes
  // ApplyClip set it again before the next shape.
  appliedClip_ = 0;
  const QBrush b = MakeBrush(brush);
  for (const QRect& r : area) painter_.fillRect(r, b);
}

}  // namespace picture::metafile
