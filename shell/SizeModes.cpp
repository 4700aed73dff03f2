// The size modes of the main window, cycled by the ⇔ button: player only, small, medium with
// the picture fitted and, while a picture is shown, medium with the picture at its own size.
#include "common/BytetuneCmnLayout.h"
#include "platform/ui/Screen.h"
#include "shell/Bytetune_01.h"

namespace {

enum SizeMode { kPlayerOnly = 0, kSmall = 1, kMedium = 2, kMediumNaturalImage = 3 };

}  // namespace

using BytetuneCmn::Trunc;

// Wide enough for the player's reference extent, whatever frame the window has.
int TfmBytetune_01::PlayerOuterWidth() const {
  return FrameWidth() + pnlTitle->Left() + pnlPlayerOrg->Left() + pnlPlayerOrg->Width() + 10;
}

// Measured at the player's width: a narrower window wraps its menu bar onto more lines.
int TfmBytetune_01::PlayerOuterHeight() const {
  return FrameHeightAt(PlayerOuterWidth()) + pnlTitle->Top() + pnlPlayerOrg->Top() + pnlPlayerOrg->Height() - 3;
}

void TfmBytetune_01::Btn_ResizeClick(ui::Component* /*Sender*/) {
  const int modeCount = ImageShown ? 4 : 3;
  Btn_Resize->SetTag(Btn_Resize->Tag() + 1);
  const int mode = Btn_Resize->Tag() % modeCount;

  FitImage = mode != kMediumNaturalImage;
  SetWindowState(ui::WindowState::Normal);

  switch (mode) {
    case kPlayerOnly:
    case kSmall:
      SetWidth(PlayerOuterWidth());
      if (mode == kPlayerOnly)
        SetHeight(PlayerOuterHeight());
      else
        SetHeight(5 * pnlPlayerOrg->Height());
      break;
    case kMedium:
      SetWidth(Trunc(0.65L * ui::Screen::Width()));
      SetHeight(Trunc(0.65L * ui::Screen::Height()));
      break;
    case kMediumNaturalImage:
      // Two changes of height, so that the display area's resize lays the picture out again
      // even when the window already has the medium size.
      SetWidth(Trunc(0.65L * ui::Screen::Width()));
      SetHeight(Trunc(0.67L * ui::Screen::Height()));
      SetHeight(Trunc(0.65L * ui::Screen::Height()));
      break;
  }
}
