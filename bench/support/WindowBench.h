#pragma once
// The application of a benchmark program that opens the program's real windows.
#include <string>

class TfmBytetune_01;

namespace benchsupport {

// Makes the application, after benchmark::Initialize: on Qt's offscreen platform unless the
// environment names another, with its runtime folder and its program folder in `folder` (the
// system's path, with a trailing "/"), so that what the windows write stays there.
void StartWindowApplication(int argc, char** argv, const std::string& folder);

// The program's main window, made and shown at the first call, with settings as at a first start.
TfmBytetune_01& MainWindow();

}  // namespace benchsupport
