#pragma once
// What the two record players share: the object table, region rectangles, the placement of
// bitmaps, the blank canvas.
#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture/metafile/Budget.h"
#include "platform/picture/metafile/Canvas.h"
#include "platform/picture/metafile/Bitmaps.h"
#include "platform/picture/metafile/Gdi.h"

namespace picture::metafile {

// A file's table of created objects. EMF records name the slot; WMF records take the lowest
// free one, and every object they create (palettes and bitmaps too) takes a slot, so that the
// indices of later records stay right. Selecting an object puts it into the canvas's state.
class ObjectTable {
 public:
  ObjectTable(Canvas& canvas, Budget& budget, std::uint32_t size);

  void Put(std::uint32_t index, Object object);
  void PutPattern(std::uint32_t index, QImage pattern);
  void Add(Object object);
  void AddPattern(QImage pattern);
  // Indices with the high bit set name stock objects.
  void Select(std::uint32_t index);
  void Delete(std::uint32_t index);
  const Object* At(std::uint32_t index) const;
  const Brush* BrushAt(std::uint32_t index) const;

 private:
  void Release(std::uint32_t index);
  static std::int64_t PatternPixels(const Object& object);

  Canvas& canvas_;
  Budget& budget_;
  std::vector<std::optional<Object>> slots_;
  // No slot below it is free, so that a full table of 65,535 objects is not searched from its
  // start for every object added.
  std::size_t firstFree_ = 0;
};

// A region rectangle from its edges (right and bottom outside it); empty when inverted.
QRect RegionRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// A bitmap with alpha, as blending records give it (colours already multiplied by alpha), in
// Qt's premultiplied format; colours above their alpha are cut to it.
void PremultipliedFromDib(QImage& image);

// The source rectangle of a stretch, in the top-row-first pixels of `dib`: the file counts
// the rows of a bottom-up bitmap from its bottom.
QRectF DibSource(const Dib& dib, double x, double y, double width, double height);

// Draws a band of scans (`dib` holds rows from `startScan` on) one bitmap pixel per logical
// unit, as setting bits on the device does.
void DrawScanBand(Canvas& canvas, const Dib& dib, std::uint32_t startScan, QPointF dest,
                  double xSrc, double ySrc, double width, double height);

// A transparent canvas of the picture's size.
QImage BlankCanvas(int width, int height);

}  // namespace picture::metafile
