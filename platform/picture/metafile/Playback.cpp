/*
 * Keeps the objects that a metafile creates, and fits region edges and bitmaps to what the canvas
 * draws. Put and Add fill a slot, Select passes its object to the canvas's state, and Delete
 * empties it. A pattern's pixels are charged to the budget when it is stored and given back when
 * its slot is released, so slots must change only through Put and Release. The free functions keep
 * no state.
 */
#include "platform/picture/metafile/Playback.h"

#include <algorithm>

#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {

ObjectTable::ObjectTable(Canvas& canvas, Budget& budget, std::uint32_t size)
    : canvas_(canvas), budget_(budget), slots_(std::min(size, Limits::kObjects)) {}

std::int64_t ObjectTable::PatternPixels(const Object& object) {
  const Brush* b = std::get_if<Brush>(&object);
  return b ? std::int64_t{b->pattern.width()} * b->pattern.height() : 0;
}

// An empty or unknown slot is left alone, so deleting twice gives the pixels back once.
void ObjectTable::Release(std::uint32_t index) {
  if (index < slots_.size() && slots_[index]) {
    budget_.PatternPixels(-PatternPixels(*slots_[index]));
    slots_[index].reset();
    firstFree_ = std::min<std::size_t>(firstFree_, index);
  }
}

void ObjectTable::Put(std::uint32_t index, Object object) {
  if (index >= Limits::kObjects) return;  // past any table a file may have: the record is ignored
  if (index >= slots_.size()) slots_.resize(index + 1);
  // Releasing first gives back the old pattern's pixels before the new one's are charged, so a
  // replacement does not count both.
  Release(index);
  budget_.PatternPixels(PatternPixels(object));
  slots_[index] = std::move(object);
}

void ObjectTable::PutPattern(std::uint32_t index, QImage pattern) {
  Put(index, Brush{gdi::kBsDibPatternPt, Qt::black, 0, std::move(pattern)});
}

void ObjectTable::Add(Object object) {
  const auto free = std::find_if(slots_.begin() + std::ptrdiff_t(firstFree_), slots_.end(),
                                 [](const auto& s) { return !s; });
  // A header that counts too few objects gets more slots, up to the limit.
  const auto index = static_cast<std::uint32_t>(free - slots_.begin());
  // With slots 0 to 2 taken, index is 3 and the next search starts there. When no slot is free,
  // index equals the table's size and Put grows it by one.
  firstFree_ = index;
  if (free == slots_.end() && slots_.size() >= Limits::kObjects) OverLimit("オブジェクトの数");
  Put(index, std::move(object));
}

void ObjectTable::AddPattern(QImage pattern) {
  Add(Brush{gdi::kBsDibPatternPt, Qt::black, 0, std::move(pattern)});
}

const Object* ObjectTable::At(std::uint32_t index) const {
  if (index < slots_.size() && slots_[index]) return &*slots_[index];
  return nullptr;
}

const Brush* ObjectTable::BrushAt(std::uint32_t index) const {
  const Object* o = At(index);
  return o ? std::get_if<Brush>(o) : nullptr;
}

void ObjectTable::Select(std::uint32_t index) {
  std::optional<Object> stock;
  const Object* object = nullptr;
  if (index & 0x80000000u) {
    stock = StockObject(index & 0x7FFFFFFFu);
    if (stock) object = &*stock;
  } else {
    object = At(index);
  }
  if (!object) return;
  DcState& s = canvas_.State();
  if (auto* pen = std::get_if<Pen>(object)) s.pen = *pen;
  if (auto* brush = std::get_if<Brush>(object)) s.brush = *brush;
  if (auto* font = std::get_if<Font>(object)) s.font = *font;
  // A region is mapped with the transform in force now, and replaces the clip instead of narrowing
  // it.
  if (auto* region = std::get_if<RegionRects>(object))
    canvas_.SelectClipRegion(canvas_.MapRects(region->rects, canvas_.LogicalToCanvas()),
                             gdi::kRgnCopy);
}

void ObjectTable::Delete(std::uint32_t index) { Release(index); }

QRect RegionRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  if (right <= left || bottom <= top) return QRect();
  // QRect takes inclusive corners, hence the - 1: edges 2 and 5 give columns 2 to 4. Edges clamped
  // to the same limit give an empty rectangle.
  auto b = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24)); };
  return QRect(QPoint(b(left), b(top)), QPoint(b(right) - 1, b(bottom) - 1));
}

void PremultipliedFromDib(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(line[x]);
      // With alpha 100, a red of 180 becomes 100; Qt's premultiplied format needs colours no
      // greater than alpha.
      line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a),
                      std::min(qBlue(line[x]), a), a);
    }
  }
  image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

QRectF DibSource(const Dib& dib, double x, double y, double width, double height) {
  // In a bottom-up bitmap of 100 rows, y 10 and height 20 start at row 70 from the top.
  return QRectF(x, dib.bottomUp ? dib.fullHeight - y - height : y, width, height);
}

void DrawScanBand(Canvas& canvas, const Dib& dib, std::uint32_t startScan, QPointF dest,
                  double xSrc, double ySrc, double width, double height) {
  const double rows = dib.image.height();
  // For 100 bottom-up rows, a band of 30 from scan 20 starts at row 50 from the top.
  const double bandTop = dib.bottomUp ? dib.fullHeight - double(startScan) - rows : startScan;
  const double sourceTop = dib.bottomUp ? dib.fullHeight - ySrc - height : ySrc;
  const QRectF wanted(xSrc, sourceTop, width, height);
  const QRectF part = wanted.normalized() & QRectF(0, bandTop, dib.image.width(), rows);
  if (part.isEmpty()) return;
  const QRectF target(dest.x() + part.x() - xSrc, dest.y() + part.y() - sourceTop, part.width(),
                      part.height());
  // The image holds just the band, so the source is shifted up by bandTop.
  canvas.Bitmap(target, dib.image, part.translated(0, -bandTop), gdi::kSrcCopy);
}

QImage BlankCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) OverLimit("メモリー");
  // A new QImage's pixels are uninitialized.
  image.fill(Qt::transparent);
  return image;
}

}  // namespace picture::metafile
