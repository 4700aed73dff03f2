// The hidden Cap button: a picture of the window in front becomes the current file, is shown
// and is played.
#include "platform/capture/Capture.h"
#include "platform/picture/Picture.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::Btn_CaptureClick(ui::Component* /*Sender*/) {
  // The wait holds the window on purpose: the user has a second to bring another window to the
  // front, and the main window does not change meanwhile.
  capture::Sleep(1000);
  const capture::Rect frame = capture::ForegroundWindowRect();
  // The grab lives only for this statement; a failed save leaves any earlier capture file as it
  // was, and the error ends the click before the current file, the view or the player change.
  picture::SaveBmp(capture::GrabScreen(frame), CapturePath);

  GV.SetCurrentFile(CapturePath);
  LoadFile(CapturePath);
  btnPlayClick(btnPlay);
}
