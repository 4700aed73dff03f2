// The layout functions on forms of their own: the capacity of a recorded layout, forms that
// are not in the normal state, and placing a form on the screen.
#include <gtest/gtest.h>

#include "common/BytetuneCmnLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"

namespace {

// Gives every test a fresh 300 x 200 form with three panels whose bounds differ by index, so that
// a mix-up between components or between sides shows. Panel 1, for example, lies at 11, 13 and
// measures 41 x 31.
class FormLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetWidth(300);
    form.SetHeight(200);
    for (int i = 0; i < 3; ++i) {
      panels[i] = form.Make<ui::Panel>("panel" + std::to_string(i), nullptr);
      panels[i]->SetBounds(10 * i + 1, 10 * i + 3, 40 + i, 30 + i);
    }
  }
  ui::Form form{"probe"};
  ui::Panel* panels[3] = {};
};

TEST_F(FormLayoutTest, AFormWithMoreComponentsThanTheLayoutHoldsIsScaledOnlyAsFarAsRecorded) {
  // Room for two of the three panels: recording must stop at the capacity, and scaling must then
  // leave the third panel as it is.
  FormLayoutOf<2> layout{};
  BytetuneCmn::RecordLayout(form, layout);
  EXPECT_EQ(layout.Window.Width, 300);
  EXPECT_EQ(layout.Window.FontSize, 10);
  EXPECT_EQ(layout.Components[1].Left, 11);
  EXPECT_EQ(layout.Components[1].Height, 31);

  bool notified = false;
  // The notice carries the form itself, not one of its panels, hence the comparison of addresses.
  BytetuneCmn::ScaleLayout(form, layout, 1.5L, [&](ui::Component* s) { notified = s == &form; });
  EXPECT_TRUE(notified);
  // Left 1.5 and top 4.5 lose their fractions; 60 and 45 come out whole.
  EXPECT_EQ(panels[0]->Bounds(), (ui::Rect{1, 4, 60, 45}));
  EXPECT_EQ(panels[1]->Bounds(), (ui::Rect{16, 19, 61, 46}));  // 16.5, 19.5, 61.5, 46.5 truncated
  EXPECT_EQ(panels[2]->Bounds(), (ui::Rect{21, 23, 42, 32}));  // past the capacity: untouched
  EXPECT_EQ(form.Width(), 450);
  EXPECT_EQ(form.Height(), 300);
  EXPECT_EQ(form.FontSize(), 15);
}

TEST_F(FormLayoutTest, EachClassIsScaledAsItsKindSays) {
  auto* label = form.Make<ui::Label>("label", nullptr);
  // With automatic sizing the label could take its size from its text, and the bounds expected
  // below would not hold.
  label->SetAutoSize(false);
  label->SetBounds(4, 6, 20, 10);
  auto* image = form.Make<ui::ImageView>("image", nullptr);
  image->SetBounds(8, 2, 30, 12);
  for (ui::Control* c : {static_cast<ui::Control*>(label), static_cast<ui::Control*>(image)})
    c->SetFont(ui::FontSpec{"ＭＳ 明朝"_sj, -16, ui::colors::Navy, false});  // 12 points
  // Ten places are enough for the three panels, the label and the image, so capacity plays no part
  // here.
  FormLayoutOf<10> layout{};
  BytetuneCmn::RecordLayout(form, layout);
  BytetuneCmn::ScaleLayout(form, layout, 2.0L, nullptr);
  // Bounds and font; the font takes the window's size, the rest of the font stays.
  EXPECT_EQ(label->Bounds(), (ui::Rect{8, 12, 40, 20}));
  // The window's 10 points doubled are 20, which at 96 dots per inch is 26.67 pixels, rounded to
  // 27. Doubling the label's own 12 points would have given 24 points instead.
  EXPECT_EQ(label->Font(), (ui::FontSpec{"ＭＳ 明朝"_sj, -27, ui::colors::Navy, false}));  // 20 points
  // Bounds only.
  EXPECT_EQ(image->Bounds(), (ui::Rect{16, 4, 60, 24}));
  EXPECT_EQ(image->FontSize(), 12);
}

TEST_F(FormLayoutTest, AMinimisedOrMaximisedFormIsLeftAloneWithoutNotice) {
  BrowseFormLayout layout{};
  BytetuneCmn::RecordLayout(form, layout);
  for (ui::WindowState state : {ui::WindowState::Minimized, ui::WindowState::Maximized}) {
    form.SetWindowState(state);
    // Read after the state change, since that may alter the width by itself; what counts is that
    // scaling does not.
    const int width = form.Width();
    bool notified = false;
    BytetuneCmn::ScaleLayout(form, layout, 2.0L, [&](ui::Component*) { notified = true; });
    EXPECT_FALSE(notified);
    EXPECT_EQ(form.Width(), width);
    EXPECT_EQ(panels[0]->Bounds(), (ui::Rect{1, 3, 40, 30}));
    EXPECT_EQ(form.FontSize(), 10);
  }
}

TEST_F(FormLayoutTest, AHiddenFormStaysHiddenAndAShownOneIsShownAgain) {
  FormLayoutOf<3> layout{};
  BytetuneCmn::RecordLayout(form, layout);
  // The form has not been shown yet, so scaling must not bring it onto the screen.
  BytetuneCmn::ScaleLayout(form, layout, 0.5L, nullptr);
  EXPECT_FALSE(form.Showing());
  form.Show();
  // Starts as true so that the check below also fails if the callback never runs.
  bool showingWhileScaled = true;
  BytetuneCmn::ScaleLayout(form, layout, 2.0L, [&](ui::Component*) { showingWhileScaled = form.Showing(); });
  EXPECT_FALSE(showingWhileScaled);
  EXPECT_TRUE(form.Showing());
  form.Hide();
}

// Each place is truncated toward zero: half of -1 is 0 and half of -3 is -1, not -1 and -2.
TEST_F(FormLayoutTest, CenterFormTruncatesTowardZeroForFormsLargerThanTheScreen) {
  struct Case {
    int extraWidth, extraHeight;  // the form's size minus the screen's
    int left, top;
  };
  // A place is half of the screen's size minus the form's, so the sign turns: 201 less than the
  // screen gives 100.5 and thus 100, while 3 more gives -1.5 and thus -1.
  const Case cases[] = {
      {-100, -201, 50, 100},
      {1, 1, 0, 0},
      {3, 5, -1, -2},
      {100, 201, -50, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.extraWidth << ", " << c.extraHeight);
    form.SetWidth(ui::Screen::Width() + c.extraWidth);
    form.SetHeight(ui::Screen::Height() + c.extraHeight);
    BytetuneCmn::CenterForm(form);
    EXPECT_EQ(form.Left(), c.left);
    EXPECT_EQ(form.Top(), c.top);
  }
}

TEST_F(FormLayoutTest, SizeFormToScreenTakesTheFractionAndCentres) {
  const int screenWidth = ui::Screen::Width(), screenHeight = ui::Screen::Height();
  BytetuneCmn::SizeFormToScreen(form, 2.0L / 3.0L);
  // Whole-number arithmetic gives the truncated two thirds: a screen 800 wide expects a width of
  // 533 and a left edge of (800 - 533) / 2 = 133. The place follows from the truncated size, not
  // from the exact fraction.
  EXPECT_EQ(form.Width(), 2 * screenWidth / 3);
  EXPECT_EQ(form.Height(), 2 * screenHeight / 3);
  EXPECT_EQ(form.Left(), (screenWidth - 2 * screenWidth / 3) / 2);
  EXPECT_EQ(form.Top(), (screenHeight - 2 * screenHeight / 3) / 2);
}

}  // namespace
