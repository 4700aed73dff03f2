#pragma once
// The one way into the main window's controls and flags for tests, benchmarks and fuzz targets:
// Seam(window).btnPlay->Click(). The program itself reaches them only through the window's
// methods.
#include "shell/Bytetune_01.h"

struct MainWindowSeam {
  static MainWindowState& Of(TfmBytetune_01& window) { return window; }
  static const MainWindowState& Of(const TfmBytetune_01& window) { return window; }
};

inline MainWindowState& Seam(TfmBytetune_01& window) { return MainWindowSeam::Of(window); }
inline const MainWindowState& Seam(const TfmBytetune_01& window) { return MainWindowSeam::Of(window); }
