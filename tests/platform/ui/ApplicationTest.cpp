// The application: the guard and its error report, closing forms, drops delivered to the
// message hook, and the open dialog.
#include <gtest/gtest.h>

#include "platform/error/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/Form.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextView.h"

namespace {

// Message boxes are recorded in boxes instead of being shown, so tests can check their text,
// caption and flags.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads answer through this at each call, so a test can change the reply after
    // SetUp has run.
    ui::testing::SetMessageBoxHandler([this](const ui::testing::MessageBoxCall& call) {
      boxes.push_back(call);
      return answer;
    });
    ui::Application::SetTitle("バイトチューン"_sj);
  }
  void TearDown() override {
    // The hook goes first because it may capture the test object; messages handled while the forms
    // are being freed then no longer reach it.
    ui::Application::SetOnMessage(nullptr);
    while (ui::Application::MainForm()) ui::Application::FreeForm(ui::Application::MainForm());
    ui::Application::ProcessMessages();
  }
  std::vector<ui::testing::MessageBoxCall> boxes;
  int answer = ui::IDOK;
};

TEST_F(ApplicationTest, TheGuardReportsAnErrorWithItsOwnTextAndGoesOn) {
  EXPECT_FALSE(ui::Application::Guard([] { throw platform::FileOpenError("ファイルを開けません"_sj); }));
  EXPECT_FALSE(ui::Application::Guard([] { throw std::runtime_error("plain"); }));
  EXPECT_TRUE(ui::Application::Guard([] {}));
  // Two boxes for three calls: the guard reports both the platform error and a plain standard
  // exception, and stays silent when nothing is thrown. The texts are compared with plain
  // literals, since the handler receives them converted from the _sj encoding.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "ファイルを開けません");
  EXPECT_EQ(boxes[0].caption, "バイトチューン");
  EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  EXPECT_EQ(boxes[1].text, "plain");
}

TEST_F(ApplicationTest, MessageBoxesReturnTheAnswer) {
  answer = ui::IDCANCEL;
  EXPECT_EQ(ui::Application::MessageBox("ウィンドウ"_sj, "確認"_sj, ui::MB_OKCANCEL), ui::IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウィンドウ");
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].flags, ui::MB_OKCANCEL);
}

// A form whose OnClose answers with a set action and counts what happens to it.
struct CountingForm : ui::Form {
  CountingForm() : ui::Form("counting") {
    OnClose = [this](ui::Component*, ui::CloseAction& a) {
      ++closes;
      // Thrown after the close is counted but before the action is set, so a failed close leaves
      // the action as the caller passed it.
      if (fail) throw platform::FileWriteError("保存できません"_sj);
      // With no action set, the value the framework passed in stands, which lets a test see the
      // default.
      if (action) a = *action;
    };
    OnDestroy = [this](ui::Component*) { ++*destroyed; };
  }
  std::optional<ui::CloseAction> action;
  bool fail = false;
  int closes = 0;
  // Shared, because the form may be deleted by its own close: a test copies the pointer beforehand
  // and reads the count afterwards.
  std::shared_ptr<int> destroyed = std::make_shared<int>(0);
};

TEST_F(ApplicationTest, CloseDoesWhatTheActionSays) {
  // The main form must exist first. Otherwise the form under test would become the main form,
  // which closing frees whatever the action.
  CountingForm* main = nullptr;
  ui::Application::CreateForm(main);
  ASSERT_EQ(ui::Application::MainForm(), main);

  struct Case {
    std::optional<ui::CloseAction> action;
    bool freed;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{ui::CloseAction::Hide, false},
                        Case{ui::CloseAction::None, false}, Case{ui::CloseAction::Free, true}}) {
    CountingForm* second = nullptr;
    ui::Application::CreateForm(second);
    // Copied before Close, since with CloseAction::Free the form is gone by the time the count is
    // checked.
    auto destroyed = second->destroyed;
    second->action = c.action;
    second->Show();
    second->Close();
    ui::Application::ProcessMessages();
    EXPECT_EQ(*destroyed, c.freed ? 1 : 0);
    if (!c.freed) {
      // Only None leaves the form showing. An unset action compares unequal to None, so the
      // default is expected to hide the form, just as Hide does.
      EXPECT_EQ(second->Showing(), c.action == ui::CloseAction::None);
      ui::Application::FreeForm(second);
    }
  }
  EXPECT_EQ(ui::Application::MainForm(), main);
}

TEST_F(ApplicationTest, AnErrorInOnCloseIsReportedAndKeepsTheFormOpen) {
  CountingForm* main = nullptr;
  ui::Application::CreateForm(main);
  auto destroyed = main->destroyed;
  main->Show();
  main->fail = true;
  main->Close();
  ui::Application::ProcessMessages();
  EXPECT_TRUE(main->Showing());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "保存できません");

  // Closing the main form frees it, whatever the action, and it is no longer the main form.
  main->fail = false;
  // Hide would keep any other form alive, so the count of 1 below shows that the main form's
  // action is overridden.
  main->action = ui::CloseAction::Hide;
  main->Close();
  ui::Application::ProcessMessages();
  EXPECT_EQ(*destroyed, 1);
  EXPECT_EQ(ui::Application::MainForm(), nullptr);
}

class DropTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    form = std::make_unique<ui::Form>("drop");
    form->SetWidth(300);
    form->SetHeight(200);
    form->Show();
    // Only drop messages are marked as handled; others return early with the flag untouched.
    ui::Application::SetOnMessage([this](ui::Message& msg, bool& handled) {
      if (msg.msg != ui::WM_DROPFILES) return;
      handled = true;
      const auto drop = static_cast<ui::DropHandle>(msg.wParam);
      // The handle is valid only until DragFinish, so the count, the paths and the first length
      // are all read before it.
      counts.push_back(ui::DragQueryFile(drop, ui::kDropQueryCount));
      for (unsigned i = 0; i < counts.back(); ++i) paths.push_back(ui::DragQueryPath(drop, i));
      lengthOfFirst = ui::DragQueryFile(drop, 0);
      ui::DragFinish(drop);
      // Queried on purpose after the finish. The member starts at 99, so a 0 in the test proves
      // that this ran and found nothing.
      afterFinish = ui::DragQueryFile(drop, ui::kDropQueryCount);
    });
  }
  std::unique_ptr<ui::Form> form;
  std::vector<unsigned> counts;
  std::vector<ui::DroppedPath> paths;
  unsigned lengthOfFirst = 0, afterFinish = 99;
};

TEST_F(DropTest, DroppedFilesReachTheHookAsOneMessageWithAllPaths) {
  ui::DragAcceptFiles(*form, true);
  EXPECT_TRUE(ui::testing::DropFiles(*form, {"/tmp/音階.txt", "/tmp/b c", "/tmp/café"}));
  // One entry of 3 means a single message carried all three files; a message per file would give
  // three entries of 1.
  ASSERT_EQ(counts, std::vector<unsigned>{3});
  EXPECT_EQ(paths[0].path, "/tmp/音階.txt"_sj);
  EXPECT_EQ(lengthOfFirst, ("/tmp/音階.txt"_sj).size());
  EXPECT_EQ(paths[1].path, "/tmp/b c"_sj);
  // A name that CP932 cannot hold still counts as a dropped file: its path is empty but the UTF-8
  // form is kept, so code that reads path must check it first.
  EXPECT_EQ(paths[2].path, std::nullopt) << "é has no CP932 form";
  EXPECT_EQ(paths[2].utf8, "/tmp/café");
  EXPECT_EQ(afterFinish, 0u) << "a finished drop is gone";
}

// Only the form accepts drops here, yet files dropped on its child controls must arrive at the
// same hook, one message for each drop.
TEST_F(DropTest, ADropOnATextControlReachesTheWindow) {
  ui::DragAcceptFiles(*form, true);
  auto* view = form->Make<ui::TextView>("view", nullptr);
  view->SetBounds(0, 0, 200, 100);
  auto* edit = form->Make<ui::Edit>("edit", nullptr);
  edit->SetBounds(0, 120, 100, 20);
  EXPECT_TRUE(ui::testing::DropFiles(*view, {"/tmp/a"}));
  EXPECT_TRUE(ui::testing::DropFiles(*edit, {"/tmp/b"}));
  EXPECT_EQ(counts.size(), 2u);
}

TEST_F(DropTest, AFormThatStoppedTakingDropsRefusesThem) {
  EXPECT_FALSE(ui::testing::DropFiles(*form, {"/tmp/a"})) << "drops are off until asked for";
  ui::DragAcceptFiles(*form, true);
  ui::DragAcceptFiles(*form, false);
  EXPECT_FALSE(ui::testing::DropFiles(*form, {"/tmp/a"}));
  EXPECT_TRUE(counts.empty());
}

TEST_F(ApplicationTest, TheOpenDialogTurnsTheFilterIntoDialogFiltersAndKeepsTheUsersLast) {
  ui::Form form("form");
  auto* dialog = form.Make<ui::OpenDialog>("dialog");
  dialog->SetTitle("選択して下さい。"_sj);
  // The filter alternates names and patterns, split at the bars. "*.jpg;*.bmp" becomes "*.jpg
  // *.bmp" in brackets after its name, and the repeated "*.*" shrinks to a single "*".
  dialog->SetFilter("(*.jpg;*.bmp)|*.jpg;*.bmp|(*.*;*.*)|*.*;*.*"_sj);
  dialog->SetInitialDir("/data/"_sj);
  dialog->SetFileName("/data/音.txt"_sj);
  std::vector<ui::testing::OpenDialogCall> calls;
  // The handler captures reply by reference, so each Execute below gets whatever was assigned
  // last. The second CP932 byte of 表 is 0x5C, the backslash, so handling the path byte by byte as
  // separators would break this name.
  std::optional<ui::testing::OpenDialogAnswer> reply = ui::testing::OpenDialogAnswer{"/data/表.bmp", 2};
  ui::testing::SetOpenDialogHandler([&](const ui::testing::OpenDialogCall& call) {
    calls.push_back(call);
    return reply;
  });

  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(calls[0].title, "選択して下さい。");
  EXPECT_EQ(calls[0].filters, (std::vector<std::string>{"(*.jpg;*.bmp) (*.jpg *.bmp)", "(*.*;*.*) (*)"}));
  EXPECT_EQ(calls[0].filterIndex, 1);
  EXPECT_EQ(calls[0].initialDir, "/data/");
  EXPECT_EQ(calls[0].fileName, "/data/音.txt");
  EXPECT_EQ(dialog->FileName(), "/data/表.bmp"_sj);
  EXPECT_EQ(dialog->FilterIndex(), 2);

  reply = std::nullopt;  // a cancel keeps the file name and the filter
  EXPECT_FALSE(dialog->Execute());
  // The dialog opens on the filter the user chose last, 2, instead of the initial 1. The cancelled
  // call is recorded too, which is why calls[1] exists.
  EXPECT_EQ(calls[1].filterIndex, 2);
  EXPECT_EQ(dialog->FileName(), "/data/表.bmp"_sj);

  reply = ui::testing::OpenDialogAnswer{"/data/café", 0};
  ASSERT_TRUE(dialog->Execute());
  // Execute still returns true here, so an empty FileName does not mean a cancel; the chosen path
  // is then found only in FileNameUtf8.
  EXPECT_EQ(dialog->FileName(), "") << "no CP932 form";
  EXPECT_EQ(dialog->FileNameUtf8(), "/data/café");
}

}  // namespace
