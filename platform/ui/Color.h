#pragma once
// Colours as the windows name them: 0xRRGGBB.
#include <cstdint>

namespace ui {

using RgbColor = std::uint32_t;

constexpr RgbColor Rgb(int r, int g, int b) {
  return (static_cast<RgbColor>(r & 0xFF) << 16) | (static_cast<RgbColor>(g & 0xFF) << 8) |
         static_cast<RgbColor>(b & 0xFF);
}

namespace colors {
inline constexpr RgbColor Black = Rgb(0, 0, 0);
inline constexpr RgbColor White = Rgb(255, 255, 255);
inline constexpr RgbColor Silver = Rgb(192, 192, 192);
inline constexpr RgbColor Gray = Rgb(128, 128, 128);
inline constexpr RgbColor Lime = Rgb(0, 255, 0);
inline constexpr RgbColor Yellow = Rgb(255, 255, 0);
inline constexpr RgbColor Navy = Rgb(0, 0, 128);
inline constexpr RgbColor Blue = Rgb(0, 0, 255);
inline constexpr RgbColor BtnFace = Rgb(240, 240, 240);  // the face of buttons and panels
inline constexpr RgbColor Window = White;                // the background of edit fields
inline constexpr RgbColor WindowText = Black;
}  // namespace colors

}  // namespace ui
