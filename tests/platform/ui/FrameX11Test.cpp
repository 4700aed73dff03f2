// Outer bounds under a window manager that draws frames: the sizes asked for before the first
// show are the outer ones once the frame is known, as they are for a framed window anywhere.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Testing.h"
#include "tests/support/ProcessUntil.h"

namespace {

TEST(FrameX11, BoundsSetBeforeTheFirstShowAreTheOuterBoundsOfTheFramedWindow) {
  ui::Form form("framed");
  auto* menu = form.Make<ui::MainMenu>("menu");
  form.Make<ui::MenuItem>("file", *menu)->SetCaption("File(&F)"_sj);
  form.SetMenu(menu);
  form.SetLeft(337);
  form.SetTop(189);
  form.SetWidth(688);
  form.SetHeight(369);
  form.Show();

  // The window manager frames the window, then answers the re-sizing that follows the frame.
  testsupport::ProcessUntil([&] {
    return form.FrameWidth() != 0 && form.Width() == 688 && form.Height() == 369 && form.Left() == 337 &&
           form.Top() == 189;
  });

  ASSERT_GT(form.FrameWidth(), 0) << "openbox should have framed the window";
  EXPECT_EQ(form.Width(), 688);
  EXPECT_EQ(form.Height(), 369);
  EXPECT_EQ(form.Left(), 337);
  EXPECT_EQ(form.Top(), 189);
  EXPECT_GT(form.FrameHeight(), form.FrameWidth()) << "caption and menu bar";
  EXPECT_EQ(form.ClientWidth(), 688 - form.FrameWidth());
}

}  // namespace
