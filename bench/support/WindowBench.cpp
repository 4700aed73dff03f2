/*
 * Sets up the application and one main window that later calls share; StartWindowApplication must
 * come before MainWindow.
 */
#include "bench/support/WindowBench.h"

#include <cstdlib>

#include "platform/text/Sjis.h"
#include "platform/ui/Application.h"
#include "shell/Bytetune_01.h"

namespace benchsupport {

void StartWindowApplication(int argc, char** argv, const std::string& folder) {
  // The 0 keeps a value already in the environment; both must be set before Qt starts and reads
  // them.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
  ui::Application::Initialize(argc, argv);
  ui::Application::SetExeName(text::FromUtf8(folder + "bytetune"));
}

TfmBytetune_01& MainWindow() {
  if (!fmBytetune_01) {
    GV = TYPE_GV{};
    ui::Application::CreateForm(fmBytetune_01);
    fmBytetune_01->Show();
    ui::Application::ProcessMessages();
  }
  return *fmBytetune_01;
}

}  // namespace benchsupport
