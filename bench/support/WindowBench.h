#pragma once
// The application of a benchmark program that opens the program's real windows.
#include <string>

namespace benchsupport {

// Makes the application, after benchmark::Initialize: on Qt's offscreen platform unless the
// environment names another, with its runtime folder and its program folder in `folder` (the
// system's path, with a trailing "/"), so that what the windows write stays there.
void StartWindowApplication(int argc, char** argv, const std::string& folder);

}  // namespace benchsupport
