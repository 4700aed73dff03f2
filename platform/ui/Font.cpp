#include "platform/ui/Font.h"

#include <cmath>

namespace ui {

namespace {
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
}  // namespace

int FontSpec::Size() const {
  const int pixels = Height < 0 ? -Height : Height;
  return static_cast<int>(std::lround(static_cast<double>(pixels) * kPointsPerInch / kPixelsPerInch));
}

void FontSpec::SetSize(int points) {
  Height = -static_cast<int>(std::lround(static_cast<double>(points) * kPixelsPerInch / kPointsPerInch));
}

FontSpec DefaultFont() { return FontSpec{"ＭＳ ゴシック"_sj, -13, colors::WindowText, false}; }

}  // namespace ui
