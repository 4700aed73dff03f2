/*
 * Walks the list once per alignment; each band placed shrinks a local copy of the client
 * rectangle, so the order of the passes decides which band gets the corners.
 */
#include "platform/ui/Align.h"

#include <algorithm>

namespace ui::detail {

void AlignChildren(const std::vector<Control*>& children, Rect client) {
  auto each = [&](Alignment kind, auto&& place) {
    for (Control* c : children)
      if (c->Visible() && c->Align() == kind) place(*c);
  };
  each(Alignment::Top, [&](Control& c) {
    c.PlaceAligned({client.Left, client.Top, client.Width, c.Height()});
    client.Top += c.Height();
    client.Height = std::max(0, client.Height - c.Height());
  });
  // In a client 80 high with a top band of 20, a bottom band of 10 is placed at 20 + 60 - 10 = 70.
  each(Alignment::Bottom, [&](Control& c) {
    c.PlaceAligned({client.Left, client.Top + client.Height - c.Height(), client.Width, c.Height()});
    client.Height = std::max(0, client.Height - c.Height());
  });
  each(Alignment::Left, [&](Control& c) {
    c.PlaceAligned({client.Left, client.Top, c.Width(), client.Height});
    client.Left += c.Width();
    client.Width = std::max(0, client.Width - c.Width());
  });
  each(Alignment::Right, [&](Control& c) {
    c.PlaceAligned({client.Left + client.Width - c.Width(), client.Top, c.Width(), client.Height});
    client.Width = std::max(0, client.Width - c.Width());
  });
  // Nothing is subtracted here, so several client controls get the same rectangle.
  each(Alignment::Client, [&](Control& c) { c.PlaceAligned(client); });
}

}  // namespace ui::detail
