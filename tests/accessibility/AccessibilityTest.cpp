// The main window as a screen reader reads it: the accessibility tree over AT-SPI, read by
// read_tree.py while the window answers (run with run-with-atspi.sh).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Testing.h"
#include "tests/display/TestFiles.h"
#include "tests/support/MainWindowFixture.h"

extern char** environ;

namespace {

struct Node {
  std::string role, name, description;
  bool checked = false;
  std::string text;
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

class AccessibilityTest : public testsupport::MainWindowFixture {
 protected:
  // Runs read_tree.py on this process and keeps the window answering until it is done.
  std::vector<Node> ReadTree() {
    const std::string out = File("tree.txt");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string script = std::string(BYTETUNE_SOURCE_DIR) + "/tests/accessibility/read_tree.py";
    const std::string pid = std::to_string(getpid());
    // Debian's own Python, which has the python3-pyatspi package (another python3 may come
    // first on the PATH).
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()), const_cast<char*>(pid.c_str()),
                    nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/usr/bin/python3", &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(spawned, 0) << "python3 could not be started";
    if (spawned != 0) return {};
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "reading the tree took more than a minute";
        return {};
      }
      ui::Application::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "read_tree.py failed";
    std::vector<Node> nodes;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(Unescape(part));
      f.resize(5);
      nodes.push_back({f[0], f[1], f[2], f[3] == "checked", f[4]});
    }
    return nodes;
  }

  static const Node* Named(const std::vector<Node>& nodes, const std::string& name) {
    for (const Node& n : nodes)
      if (n.name == name) return &n;
    return nullptr;
  }
};

TEST_F(AccessibilityTest, TheControlsAreNamedAndTheCheckedEntriesAnnounced) {
  TfmBytetune_01& w = Start();
  ui::testing::Wait(300);
  const std::string picture = folder.Write("picture.bmp", displaytest::Bmp(40, 30, 0x3060C0));
  GV.SetCurrentFile(text::FromUtf8(picture));
  w.LoadFile(GV.CurrentFile());
  w.mnRzm_ClickCmn(Seam(w).mnRzm_Bolero);
  ui::Application::ProcessMessages();

  const std::vector<Node> tree = ReadTree();
  ASSERT_FALSE(tree.empty());

  const Node* title = Named(tree, "タイトル行");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->description, "ファイル名と再生の状態");
  EXPECT_EQ(title->text, text::ToUtf8(Seam(w).edtTitle->Text())) << "the title line's text is read as its value";

  const Node* choice = Named(tree, "選択");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->description, "メロディーに使った音階、リズム、音色");

  const Node* image = Named(tree, "picture.bmp (40 × 30 ピクセル)");
  ASSERT_NE(image, nullptr) << "the picture says which file it shows and its size";
  EXPECT_EQ(image->description, "表示中のファイルの画像");

  const Node* size = Named(tree, "ウィンドウの大きさ");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->role, "push button");
  EXPECT_FALSE(size->description.empty());

  // The option menus' entries: the checked one of each group is announced as checked.
  struct Entry {
    const char* caption;
    bool checked;
  };
  for (const Entry& e : {Entry{"5. ﾗﾍﾞﾙのボレﾛ", true}, Entry{"1. 画像のリズム", false}, Entry{"1. 画像の音色", true},
                         Entry{"2. ハープ", false}, Entry{"2. 画像全体を均等に", true}}) {
    SCOPED_TRACE(e.caption);
    const Node* entry = Named(tree, e.caption);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->checked, e.checked);
  }

  // With a text shown, the text view is named.
  w.LoadFile(text::FromUtf8(folder.Write("notes.txt", "Bytetune\r\n")));
  ui::Application::ProcessMessages();
  const std::vector<Node> textTree = ReadTree();
  const Node* view = Named(textTree, "ファイルの内容");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->description, "テキスト、または 16 進ダンプ");
}

}  // namespace
