#pragma once
// Regions of canvas pixels, kept within sizes that Qt's region and clip code handle safely.
// Qt counts a region's rectangles in int, its region operations can give far more rectangles
// than they are given, and its raster clip reserves one span per rectangle per row of the
// region's bounding box, counted in int: every region is built, combined and handed to the
// painter through these checks, so that a hostile file is refused before Qt is asked.
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

#include "platform/picture/metafile/Budget.h"

namespace picture::metafile {

enum class RegionOp { And, Or, Xor, Diff };

// The union of `rects` (canvas pixels; empty ones are skipped), built band by band by our own
// scanline code. Charges its work to `budget` first; refuses a result of more than
// Limits::kRegionRects rectangles.
QRegion UniteRects(std::vector<QRect> rects, Budget& budget);

// `a` combined with `b`, after the size of the result has been bounded and its work charged.
QRegion Combined(const QRegion& a, const QRegion& b, RegionOp op, Budget& budget);

// The spans that the painter reserves for `clip`: its rectangles times its bounding rows.
std::int64_t ClipSpans(const QRegion& clip);

}  // namespace picture::metafile
