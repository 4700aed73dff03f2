#pragma once
// A font as the windows ask for it: a family name, a height and a colour. Sizes follow the
// 96-dpi screen: a negative height is a pixel height, a point is 96/72 pixels, so -13 pixels
// is 10 points.
#include "platform/text/Sjis.h"
#include "platform/ui/Color.h"

namespace ui {

struct FontSpec {
  text::String Name;  // CP932, e.g. "ＭＳ ゴシック"_sj; mapped to an installed face when shown
  int Height = -13;   // negative: pixels; positive: the cell height in pixels
  RgbColor FontColor = colors::WindowText;
  bool Bold = false;

  // Size in points: the pixel height times 72 / 96, rounded to the nearest point.
  int Size() const;
  // Sets the height from a size in points: Height := -round(points * 96 / 72).
  void SetSize(int points);
  bool operator==(const FontSpec&) const = default;
};

// The form's default font: "ＭＳ ゴシック", -13 pixels, black.
FontSpec DefaultFont();

// The two faces the windows are designed with.
const text::String& GothicFace();  // "ＭＳ ゴシック"
const text::String& MinchoFace();  // "ＭＳ 明朝"

// A font of the design: face, height and colour, not bold.
FontSpec DesignFont(const text::String& name, int height, RgbColor color = colors::WindowText);

}  // namespace ui
