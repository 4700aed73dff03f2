// The main window as a screen reader reads it: the accessibility tree over AT-SPI, read by
// read_tree.py while the window answers (run with run-with-atspi.sh).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "perform/Perform.h"
#include "platform/ui/Testing.h"
#include "tests/display/TestFiles.h"
#include "tests/support/MainWindowFixture.h"

extern char** environ;

namespace {

struct Node {
  std::string role, name, description, states, text, line;
  int caret = -1;
  bool Has(const std::string& state) const { return ("," + states + ",").find("," + state + ",") != std::string::npos; }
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
  // Runs read_tree.py on this process with `args`, its output in `out`; `step` runs between the
  // window's messages until the script is done (a minute at most).
  bool RunScript(const std::vector<std::string>& args, const std::string& out, const std::function<void()>& step) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string script = std::string(BYTETUNE_SOURCE_DIR) + "/tests/accessibility/read_tree.py";
    const std::string pid = std::to_string(getpid());
    // Debian's own Python, which has the python3-pyatspi package (another python3 may come
    // first on the PATH).
    std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(pid.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/usr/bin/python3", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(spawned, 0) << "python3 could not be started";
    if (spawned != 0) return false;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "read_tree.py took more than a minute";
        return false;
      }
      ui::Application::ProcessMessages();
      if (step) step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Runs read_tree.py on this process and keeps the window answering until it is done.
  std::vector<Node> ReadTree() {
    const std::string out = File("tree.txt");
    EXPECT_TRUE(RunScript({}, out, nullptr)) << "read_tree.py failed";
    std::vector<Node> nodes;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(Unescape(part));
      f.resize(7);
      nodes.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6].empty() ? -1 : std::stoi(f[6])});
    }
    return nodes;
  }

  // The first object of that name (and role, when one is given).
  static const Node* Named(const std::vector<Node>& nodes, const std::string& name, const std::string& role = {}) {
    for (const Node& n : nodes)
      if (n.name == name && (role.empty() || n.role == role)) return &n;
    return nullptr;
  }
};

TEST_F(AccessibilityTest, TheControlsAreNamedAndTheCheckedEntriesAnnounced) {
  TfmBytetune_01& w = Start();
  ASSERT_TRUE(ui::testing::WaitUntilShown(w));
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

  const Node* image = Named(tree, "picture.bmp");
  ASSERT_NE(image, nullptr) << "the picture says which file it shows";
  EXPECT_EQ(image->role, "image");
  EXPECT_EQ(image->description, "表示中のファイルの画像、40 × 30 ピクセル");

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
    EXPECT_EQ(entry->Has("checked"), e.checked);
  }

  // With a text shown, the text view is named.
  w.LoadFile(text::FromUtf8(folder.Write("notes.txt", "Bytetune\r\n")));
  ui::Application::ProcessMessages();
  const std::vector<Node> textTree = ReadTree();
  const Node* view = Named(textTree, "ファイルの内容");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->description, "テキスト、または 16 進ダンプ");
}

// The text view read as a screen reader reads it: its rows in sight through the text interface,
// line by line at the caret, which the arrow and page keys move; the same for a dump.
TEST_F(AccessibilityTest, TheShownTextAndDumpAreReadLineByLine) {
  TfmBytetune_01& w = Start();
  std::string lines;
  for (int i = 1; i <= 200; ++i) lines += "行 " + std::to_string(i) + " of the notes\n";
  w.LoadFile(text::FromUtf8(folder.Write("notes.txt", lines)));
  ui::Application::ProcessMessages();

  std::vector<Node> tree = ReadTree();
  const Node* view = Named(tree, "ファイルの内容", "text");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text.rfind("行 1 of the notes\n行 2 of the notes\n", 0), 0u) << view->text;
  EXPECT_LT(view->text.size(), lines.size()) << "only the rows in sight are read";
  EXPECT_EQ(view->line, "行 1 of the notes\n");
  EXPECT_EQ(view->caret, 0);
  EXPECT_TRUE(view->Has("read-only") && view->Has("multi-line") && view->Has("focusable")) << view->states;
  EXPECT_FALSE(view->Has("editable"));

  // The caret goes down a line, then a page: the view scrolls with it, and the rows read follow.
  Seam(w).RichEdit1->SetFocus();
  ui::testing::PressKey(w, "Down");
  tree = ReadTree();
  view = Named(tree, "ファイルの内容", "text");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->line, "行 2 of the notes\n");
  for (int i = 0; i < 10; ++i) ui::testing::PressKey(w, "PgDown");
  ui::testing::PressKey(w, "Right");
  tree = ReadTree();
  view = Named(tree, "ファイルの内容", "text");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text.find("行 1 of"), std::string::npos) << "the rows in sight moved on";
  EXPECT_NE(view->line.find(" of the notes"), std::string::npos) << view->line;
  EXPECT_NE(view->line, "行 2 of the notes\n");
  EXPECT_GT(view->caret, 0);

  // A dump: the first lines as the dump shows them.
  const std::string binary = folder.Write("data.bin", std::string("\x00\x01\x02\x03\xFF\xFE", 6));
  w.LoadFile(text::FromUtf8(binary));
  ui::Application::ProcessMessages();
  tree = ReadTree();
  view = Named(tree, "ファイルの内容", "text");
  ASSERT_NE(view, nullptr);
  // The columns of numbers as the dump has them (the character column is read as drawn, a
  // mark for each byte that has no character).
  const std::string dump = Seam(w).RichEdit1->TextUtf8();
  const std::string numbers = dump.substr(0, dump.find("...."));
  ASSERT_EQ(numbers.rfind("00010203FF FE", 0), 0u) << dump;
  EXPECT_EQ(view->text.rfind(numbers + "....", 0), 0u) << view->text;
  EXPECT_EQ(view->line, view->text);
}

// A file far larger than memory is read as fast as it is shown: the rows in sight only.
TEST_F(AccessibilityTest, ALineOfAHugeFileIsReadAsItIsShown) {
  TfmBytetune_01& w = Start();
  const std::string path = folder.Write("huge.txt", "first line\nsecond line\n");
  ASSERT_EQ(truncate(path.c_str(), 20ll << 30), 0) << "a sparse file of 20 GB";
  w.LoadFile(text::FromUtf8(path));
  ui::Application::ProcessMessages();
  const std::vector<Node> tree = ReadTree();
  const Node* view = Named(tree, "ファイルの内容", "text");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text.rfind("first line\nsecond line\n", 0), 0u);
  EXPECT_EQ(view->line, "first line\n");
  EXPECT_LT(view->text.size(), 1u << 20);
}

// What the program writes is read as read-only text; the choice line tells the choices once a
// melody plays, the performance window's roll what plays.
TEST_F(AccessibilityTest, TheLinesOfThePlayerAreReadOnlyTextAndTheChoiceLineIsRead) {
  TfmBytetune_01& w = Start();
  ui::Application::CreateForm(Fm_Perform);
  GV.SetCurrentFile(text::FromUtf8(folder.Write("song.txt", "a melody made of these bytes\n")));
  w.LoadFile(GV.CurrentFile());
  Seam(w).btnPlay->Click();
  Seam(w).mnView1->Click();
  ui::Application::ProcessMessages();
  const std::string choices = text::ToUtf8(Seam(w).Lab_Atr->Caption());
  ASSERT_FALSE(choices.empty());

  const std::vector<Node> tree = ReadTree();
  const Node* choice = Named(tree, "選択");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->text, choices);
  EXPECT_TRUE(choice->Has("read-only"));

  const Node* title = Named(tree, "タイトル行");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->Has("read-only")) << title->states;
  EXPECT_FALSE(title->Has("editable"));
  EXPECT_FALSE(title->text.empty());
  for (const Node& n : tree) {
    if (n.Has("showing") && (n.role == "text" || n.role == "entry")) {
      EXPECT_FALSE(n.Has("editable")) << n.name;
    }
  }

  const Node* roll = Named(tree, "ピアノロール");
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->role, "chart");
  EXPECT_NE(roll->description.find(" / "), std::string::npos) << roll->description;
  // A key named comes after the tone that plays it: "ハープ, C4, 0:12 / 9:31".
  if (roll->description.find(", ") != std::string::npos) {
    EXPECT_TRUE(roll->description.rfind("ハープ, ", 0) == 0 || roll->description.rfind("筝, ", 0) == 0)
        << roll->description;
  }
  // The performance window's lines, each under its name.
  for (const ui::Label* line : {Fm_Perform->lblTime, Fm_Perform->lblChoices, Fm_Perform->lblByte}) {
    const std::string name = line == Fm_Perform->lblTime      ? "再生時間"
                             : line == Fm_Perform->lblChoices ? "メロディーの選択"
                                                              : "鳴っている音のバイト";
    const Node* node = Named(tree, name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->role, "label") << name;
  }
  ui::Application::FreeForm(Fm_Perform);
}

// A screen reader hears of it when the text in sight changes: another file shown, the view
// scrolled. (The program learns that someone listens some time after the listener asks, so the
// changes are made again and again until the listener has heard both.)
TEST_F(AccessibilityTest, ShowingAnotherFileAndScrollingAreAnnounced) {
  TfmBytetune_01& w = Start();
  std::string lines;
  for (int i = 1; i <= 300; ++i) lines += "line " + std::to_string(i) + " of the second file\n";
  const text::String first = text::FromUtf8(folder.Write("first.txt", "the first file\n"));
  const text::String second = text::FromUtf8(folder.Write("second.txt", lines));
  const std::string out = File("events.txt");
  int round = 0;
  const bool heard = RunScript({"--events", "line 1 of the second file", "line 200 of the second file"}, out, [&] {
    std::ifstream in(out);
    std::string ready;
    if (!std::getline(in, ready) || ready != "ready") return;
    // One change a round: the first file, the second, the second scrolled down.
    switch (round++ % 3) {
      case 0: w.LoadFile(first); break;
      case 1: w.LoadFile(second); break;
      case 2: ui::testing::SetVerticalScrollPosition(*Seam(w).RichEdit1, 195); break;
    }
  });
  std::ifstream in(out);
  const std::string events((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(heard) << events;
}

}  // namespace
