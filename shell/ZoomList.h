#pragma once
// The zoom list cmbScale: the even percentages from 50 to 200 in rising order, entry k standing
// for 50 + 2k percent.

namespace shell {

inline constexpr int kZoomLowest = 50, kZoomHighest = 200, kZoomStep = 2;
inline constexpr int kZoomDesigned = 100;  // the percentage of the designed layout

// Index of the entry for `percent`, one of the listed percentages.
constexpr int ZoomIndexOf(int percent) { return (percent - kZoomLowest) / kZoomStep; }

inline constexpr int kLastZoomIndex = ZoomIndexOf(kZoomHighest);

}  // namespace shell
