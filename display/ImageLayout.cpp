// The picture's layout in the display area: scaled to fill it with its proportions kept, or at
// its own size with scroll bars.
#include "platform/ui/Screen.h"
#include "shell/Bytetune_01.h"

// From nine tenths of the screen's width on, a fitted picture would be larger than its own size
// on most screens, so it is shown at that size.
bool TfmBytetune_01::FitsImage() { return Width() < static_cast<int>(ui::Screen::Width() * 0.9) && FitImage; }

std::pair<int, int> TfmBytetune_01::ImageFitBox() {
  if (!Showing() || !FitsImage()) return {0, 0};
  return {ScrollBox1->Width(), ScrollBox1->Height()};
}

void TfmBytetune_01::LayoutImage() {
  // Before the first show (the file reopened at start-up) and while hidden for a zoom, the
  // picture keeps its settings; the first resize while showing lays it out.
  if (!Showing()) return;
  Image1->Hide();
  if (FitsImage()) {
    Image1->SetStretch(false);
    Image1->SetAutoSize(true);
    const int w = Image1->Picture().Width();
    const int h = Image1->Picture().Height();
    if (w >= 1 && h >= 1) {
      // The scroll box's outer size, border included: the picture reaches its outer edges.
      const double sx = static_cast<double>(ScrollBox1->Width()) / w;
      const double sy = static_cast<double>(ScrollBox1->Height()) / h;
      const double s = sy < sx ? sy : sx;
      Image1->SetAutoSize(false);
      Image1->SetCenter(true);
      Image1->SetStretch(true);
      Image1->SetWidth(static_cast<int>(w * s));
      Image1->SetHeight(static_cast<int>(h * s));
    }
  } else {
    Image1->SetStretch(false);
    Image1->SetAutoSize(true);
    Image1->SetCenter(true);
  }
  Image1->Show();
}

void TfmBytetune_01::ScrollBox1Resize(ui::Component* /*Sender*/) { LayoutImage(); }
