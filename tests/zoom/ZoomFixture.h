#pragma once
// The main window in a program folder of its own, started as the program starts it: created,
// the browse window created, both zoomed with the stored zoom entry, the main window shown. Sizes that depend on the screen are checked
// against the size the screen reports.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "help/browse.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace zoomtest {

inline constexpr int kHundredPercent = 25;  // zoom entry k stands for 50 + 2k percent

class ZoomFixture : public testsupport::MainWindowFixture {
 protected:
  void TearDown() override {
    if (Fm_Browse) ui::Application::FreeForm(Fm_Browse);
    MainWindowFixture::TearDown();
  }

  TFm_Browse& CreateBrowse() { return *ui::Application::CreateForm(Fm_Browse); }

  // Writes "Bytetune.dat" for this program folder with the given outer bounds (a Top or
  // Left of -1: no bounds saved) and zoom entry.
  void StoreSettings(int top, int left, int width, int height, int zoomIndex = kHundredPercent) {
    TYPE_SETTINGS s = testsupport::EarlierRunSettings(folder.Path(), top, left, width, height);
    s.ZoomIndex = zoomIndex;
    s.SavedFlag = 1;
    testsupport::WriteSettingsFile(folder.Path(), s);
  }

  // Creates the window, applies the zoom and shows it, in the order of the program's start.
  TfmBytetune_01& StartLikeProgram() {
    TfmBytetune_01& w = Create();
    CreateBrowse();
    w.ApplyZoom();
    w.Show();
    ui::Application::ProcessMessages();
    return w;
  }
};

}  // namespace zoomtest
