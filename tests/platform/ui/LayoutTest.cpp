// Placing aligned controls, bevels, scroll bars and self-sizing controls in real widgets.
#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "tests/support/TempDir.h"

namespace {

using ui::Alignment;
using ui::Bevel;
using ui::Rect;

// Panels, labels, scroll boxes and image views are put on a 400 x 300 form and their rectangles
// compared, written as left, top, width, height. Band makes a panel of a given thickness and
// aligns it to an edge or to the space that remains. Bounds are read straight after the setters
// with no messages processed between, so placing has to be finished when a setter returns. Sizes
// that depend on fonts or scroll bars are measured and compared with each other instead of with
// fixed numbers.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : form("form") {
    form.SetWidth(400);
    form.SetHeight(300);
  }
  ui::Panel* Band(ui::Control* parent, const char* name, Alignment align, int thickness) {
    auto* p = form.Make<ui::Panel>(name, parent);
    // One number serves both directions, because alignment keeps just the size across the edge:
    // the height of a top or bottom band, the width of a left or right one. A client control keeps
    // neither.
    p->SetBounds(0, 0, thickness, thickness);
    p->SetAlign(align);
    return p;
  }
  ui::Form form;
};

TEST_F(LayoutTest, BandsTakeTheirEdgesInOrderAndTheClientControlTheRest) {
  ui::Panel* base = Band(nullptr, "base", Alignment::Client, 10);
  // A new panel has a raised outer bevel, which would shift and shrink the area for the bands by a
  // pixel on every side.
  base->SetBevelOuter(Bevel::None);
  ui::Panel* fill = Band(base, "fill", Alignment::Client, 10);  // created first, placed last
  ui::Panel* top1 = Band(base, "top1", Alignment::Top, 20);
  ui::Panel* left = Band(base, "left", Alignment::Left, 30);
  ui::Panel* bottom = Band(base, "bottom", Alignment::Bottom, 40);
  ui::Panel* top2 = Band(base, "top2", Alignment::Top, 5);
  ui::Panel* right = Band(base, "right", Alignment::Right, 50);

  EXPECT_EQ(base->Bounds(), (Rect{0, 0, 400, 300}));
  // Top and bottom bands are placed before left and right, whatever the creation order: left is
  // older than bottom and top2 and still starts below both tops. The tops use 20 + 5 = 25 and the
  // bottom 40, so the sides get 300 - 25 - 40 = 235 in height, and the client control 400 - 30 -
  // 50 = 320 in width.
  EXPECT_EQ(top1->Bounds(), (Rect{0, 0, 400, 20}));
  EXPECT_EQ(top2->Bounds(), (Rect{0, 20, 400, 5}));
  EXPECT_EQ(bottom->Bounds(), (Rect{0, 260, 400, 40}));
  EXPECT_EQ(left->Bounds(), (Rect{0, 25, 30, 235}));
  EXPECT_EQ(right->Bounds(), (Rect{350, 25, 50, 235}));
  EXPECT_EQ(fill->Bounds(), (Rect{30, 25, 320, 235}));

  // Hiding a band gives its room to the client control; a resize of the form realigns all.
  top1->Hide();
  EXPECT_EQ(fill->Bounds(), (Rect{30, 5, 320, 255}));
  form.SetWidth(500);
  // The right band follows the edge to 500 - 50 = 450, and the client control takes the 100 pixels
  // gained.
  EXPECT_EQ(right->Bounds(), (Rect{450, 5, 50, 255}));
  EXPECT_EQ(fill->Bounds(), (Rect{30, 5, 420, 255}));
}

TEST_F(LayoutTest, EachBevelTakesOnePixelOnEverySide) {
  struct Case {
    Bevel outer, inner;
    Rect client;
  };
  const Case cases[] = {
      {Bevel::None, Bevel::None, {0, 0, 100, 50}},
      {Bevel::Raised, Bevel::None, {1, 1, 98, 48}},
      {Bevel::Lowered, Bevel::None, {1, 1, 98, 48}},
      {Bevel::None, Bevel::Lowered, {1, 1, 98, 48}},
      {Bevel::Raised, Bevel::Lowered, {2, 2, 96, 46}},
  };
  auto* panel = form.Make<ui::Panel>("panel", nullptr);
  panel->SetBounds(0, 0, 100, 50);
  auto* inside = form.Make<ui::Panel>("inside", panel);
  inside->SetAlign(Alignment::Client);
  // The same two panels go through all cases, so a bevel set back to None must also return its
  // pixel. Two bevels take 2 pixels a side: 100 x 50 becomes 96 x 46.
  for (const Case& c : cases) {
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(c.inner);
    EXPECT_EQ(panel->ClientRect(), c.client);
    // The child's bounds are in the panel's coordinates, so its origin moves in with the client
    // area instead of staying at 0, 0.
    EXPECT_EQ(inside->Bounds(), c.client);
  }
}

TEST_F(LayoutTest, ANewPanelHasARaisedOuterBevel) {
  auto* panel = form.Make<ui::Panel>("panel", nullptr);
  EXPECT_EQ(panel->BevelOuter(), Bevel::Raised);
  EXPECT_EQ(panel->BevelInner(), Bevel::None);
}

TEST_F(LayoutTest, ScrollBarsAppearOnlyWhenAChildExtendsPastTheClientArea) {
  auto* box = form.Make<ui::ScrollBox>("box", nullptr);
  box->SetBounds(0, 0, 200, 100);
  auto* filler = form.Make<ui::Panel>("filler", box);
  // The aligned panel shows whether a bar that comes or goes also realigns the children.
  filler->SetAlign(Alignment::Client);
  auto* child = form.Make<ui::Panel>("child", box);
  child->SetBounds(0, 0, 50, 50);
  // Measured instead of assumed to be 200 x 100, so the test holds whatever frame the box draws.
  const Rect plain = box->ClientRect();
  EXPECT_EQ(filler->Bounds(), plain);

  child->SetBounds(0, 0, 50, 500);  // too high: a vertical bar narrows the client area
  const Rect tall = box->ClientRect();
  EXPECT_LT(tall.Width, plain.Width);
  // The child is 50 wide and fits even beside the bar; an unchanged height shows that no
  // horizontal bar came along.
  EXPECT_EQ(tall.Height, plain.Height);
  EXPECT_EQ(filler->Bounds(), tall);

  child->Hide();  // nothing extends past: the bar goes again
  EXPECT_EQ(box->ClientRect(), plain);
  // The outer size is what the scroll box was given, bars or not.
  EXPECT_EQ(box->Width(), 200);
  EXPECT_EQ(box->Height(), 100);
}

TEST_F(LayoutTest, ScrollBoxReportsChangesOfItsOwnSizeOnly) {
  auto* box = form.Make<ui::ScrollBox>("box", nullptr);
  int resizes = 0;
  box->OnResize = [&](ui::Component*) { ++resizes; };
  box->SetBounds(0, 0, 200, 100);
  box->SetBounds(10, 10, 200, 100);  // moved, not resized
  auto* child = form.Make<ui::Panel>("child", box);
  // The child is larger than the box in both directions, so the client area shrinks, yet the count
  // stays at the 1 from the first SetBounds.
  child->SetBounds(0, 0, 500, 500);
  EXPECT_EQ(resizes, 1);
}

TEST_F(LayoutTest, ALabelSizesItselfToItsTextUnlessToldNot) {
  auto* label = form.Make<ui::Label>("label", nullptr);
  label->SetCaption("PLAY"_sj);
  // The width depends on the font in use, so it is kept just for comparison with the longer
  // caption.
  const int narrow = label->Width();
  label->SetCaption("PLAY PLAY PLAY"_sj);
  EXPECT_GT(label->Width(), narrow);
  EXPECT_GT(label->Height(), 0);

  auto* fixed = form.Make<ui::Label>("fixed", nullptr);
  // Switched off before the bounds and the caption are set, so that the caption, coming last, is
  // what could still change the size.
  fixed->SetAutoSize(false);
  fixed->SetBounds(5, 6, 49, 17);
  fixed->SetCaption("拡大率"_sj);
  EXPECT_EQ(fixed->Bounds(), (Rect{5, 6, 49, 17}));
}

// A 3 x 2 24-bit bitmap, bottom-up.
std::string TinyBmp() {
  std::string b = "BM";
  // Shifting puts the low byte first, as the BMP format wants, independent of the host's byte
  // order.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&](std::uint16_t v) { b += static_cast<char>(v); b += static_cast<char>(v >> 8); };
  const int rowBytes = 12;  // 3 pixels of 3 bytes, padded to 4
  // The pixels start after the headers of 14 and 40 bytes, at 54; with two rows of 12 bytes the
  // whole file has 78.
  u32(54 + 2 * rowBytes); u32(0); u32(54);
  // The info header: its size 40, then 3 wide and 2 high (a positive height means bottom-up rows),
  // one plane, 24 bits, no compression, 24 bytes of pixels, the resolution per metre, and no
  // palette.
  u32(40); u32(3); u32(2); u16(1); u16(24); u32(0); u32(2 * rowBytes); u32(2835); u32(2835); u32(0); u32(0);
  b += std::string(2 * rowBytes, '\x7f');
  return b;
}

TEST_F(LayoutTest, AnImageViewWithAutoSizeTakesThePicturesSize) {
  testsupport::TempDir dir;
  const picture::Picture picture = picture::LoadFromFile(text::FromUtf8(dir.Write("tiny.bmp", TinyBmp())));
  auto* view = form.Make<ui::ImageView>("view", nullptr);
  view->SetBounds(4, 5, 105, 105);
  view->SetPicture(picture);
  EXPECT_EQ(view->Bounds(), (Rect{4, 5, 105, 105}));  // AutoSize off: size kept
  // The picture is already there, so switching this on must resize at once, to 3 x 2 with the
  // corner kept at 4, 5.
  view->SetAutoSize(true);
  EXPECT_EQ(view->Bounds(), (Rect{4, 5, 3, 2}));
  view->ClearPicture();  // no picture: the size stays
  EXPECT_EQ(view->Bounds(), (Rect{4, 5, 3, 2}));
  EXPECT_TRUE(view->Picture().Empty());
}

}  // namespace
