#include "bench/support/WindowBench.h"

#include <cstdlib>

#include "platform/text/Sjis.h"
#include "platform/ui/Application.h"

namespace benchsupport {

void StartWindowApplication(int argc, char** argv, const std::string& folder) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
  ui::Application::Initialize(argc, argv);
  ui::Application::SetExeName(text::FromUtf8(folder + "bytetune"));
}

}  // namespace benchsupport
