// The main of window tests: the application on Qt's offscreen platform (unless the test's
// environment names another, such as xcb under Xvfb), then GoogleTest. A message box or an
// open dialog that a test did not expect fails the test instead of blocking it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"

namespace {

void FailOnUnexpectedDialogs() {
  ui::testing::SetMessageBoxHandler([](const ui::testing::MessageBoxCall& call) {
    ADD_FAILURE() << "unexpected message box \"" << call.caption << "\": " << call.text;
    return ui::IDOK;
  });
  ui::testing::SetOpenDialogHandler([](const ui::testing::OpenDialogCall& call) {
    ADD_FAILURE() << "unexpected open dialog: " << call.title;
    return std::optional<ui::testing::OpenDialogAnswer>();
  });
}

// Each test starts with the guards against unexpected dialogs in place.
class DialogGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { FailOnUnexpectedDialogs(); }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ui::Application::Initialize(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DialogGuard);
  const int result = RUN_ALL_TESTS();
  ui::Application::Finalize();
  return result;
}
