#pragma once
// Pictures of the screen that an X11 test leaves in the build folder's "screens", for a person
// to look at. Inline, so that only the test programs that link the capture take it; each of
// them defines BYTETUNE_BINARY_DIR.
#include <filesystem>
#include <string>

#include "platform/capture/Capture.h"
#include "platform/picture/Picture.h"
#include "platform/text/Sjis.h"

namespace testsupport {

// Saves what the screen shows in `rect` as <build folder>/screens/<name>.bmp.
inline void SaveScreenPicture(const capture::Rect& rect, const std::string& name) {
  std::filesystem::create_directories(BYTETUNE_BINARY_DIR "/screens");
  picture::SaveBmp(capture::GrabScreen(rect), text::FromUtf8(BYTETUNE_BINARY_DIR "/screens/" + name + ".bmp"));
}

}  // namespace testsupport
