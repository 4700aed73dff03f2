#include "shell/SavedBounds.h"

namespace shell {

bool SavedBoundsUsable(const Bounds& saved, int minWidth, int minHeight, int screenWidth, int screenHeight) {
  const bool placeOnScreen =
      0 < saved.top && saved.top < screenHeight && 0 < saved.left && saved.left < screenWidth;
  // A window of a pixel or two has nothing to close it by, and one of tens of thousands of pixels
  // a side costs gigabytes; a saved window somewhat larger than the screen stays as it was.
  const bool sizeOfAWindow = saved.width >= minWidth && saved.height >= minHeight &&
                             saved.width - screenWidth <= screenWidth && saved.height - screenHeight <= screenHeight;
  return placeOnScreen && sizeOfAWindow;
}

}  // namespace shell
