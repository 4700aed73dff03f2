/*
 * Converts between pixel heights and point sizes at 96 dpi and builds the fonts of the design.
 */
#include "platform/ui/Font.h"

#include <cmath>

namespace ui {

namespace {
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
}  // namespace

int FontSpec::Size() const {
  const int pixels = Height < 0 ? -Height : Height;
  // Both signs count alike: 15 or -15 gives 11.25, so 11 points.
  return static_cast<int>(std::lround(static_cast<double>(pixels) * kPointsPerInch / kPixelsPerInch));
}

void FontSpec::SetSize(int points) {
  // 11 points give 14.67, stored as -15.
  Height = -static_cast<int>(std::lround(static_cast<double>(points) * kPixelsPerInch / kPointsPerInch));
}

const text::String& GothicFace() { return "ＭＳ ゴシック"_sj; }
const text::String& MinchoFace() { return "ＭＳ 明朝"_sj; }

FontSpec DesignFont(const text::String& name, int height, RgbColor color) {
  return FontSpec{name, height, color, false};
}

FontSpec DefaultFont() { return DesignFont(GothicFace(), -13); }

}  // namespace ui
