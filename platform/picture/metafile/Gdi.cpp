#include "platform/picture/metafile/Gdi.h"

namespace picture::metafile {

std::optional<Object> StockObject(std::uint32_t index) {
  auto solid = [](int grey) { return Brush{gdi::kBsSolid, QColor(grey, grey, grey), 0, {}}; };
  switch (index) {
    case 0: return solid(255);  // white brush
    case 1: return solid(192);  // light grey
    case 2: return solid(128);
    case 3: return solid(64);
    case 4: return solid(0);
    case 5: return Brush{gdi::kBsNull, Qt::black, 0, {}};
    case 6: return Pen{gdi::kPsSolid, 0, Qt::white};
    case 7: return Pen{};
    case 8: return Pen{gdi::kPsNull, 0, Qt::black};
    case 10: case 11: case 12: case 13: case 14: case 16: case 17:
      return Font{};  // the system's fonts
    case 15: return Placeholder{};  // the default palette
    case 18: return solid(255);     // the DC brush, white until set
    case 19: return Pen{};          // the DC pen, black until set
    default: return std::nullopt;
  }
}

}  // namespace picture::metafile
