// Regression test: memory that runs out on the text view's reading thread is reported as a text
// that cannot be shown, and the program goes on, instead of ending. The allocation of the
// reading thread's block is made to fail, as it does when the machine has no memory left.
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "tests/support/MainWindowFixture.h"

namespace {

constexpr std::size_t kReadingBlock = 4 << 20;  // the block that the reading thread reads into
std::atomic<bool> failReadingBlock{false};
std::thread::id uiThread = std::this_thread::get_id();

}  // namespace

void* operator new(std::size_t size) {
  if (size == kReadingBlock && failReadingBlock.load() && std::this_thread::get_id() != uiThread &&
      failReadingBlock.exchange(false))
    throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class TextReadFailureTest : public testsupport::MainWindowFixture {};

TEST_F(TextReadFailureTest, NoMemoryOnTheReadingThreadIsReportedAsATextNotShown) {
  TfmBytetune_01& w = Start();
  std::string bytes;
  while (bytes.size() < (3 * kReadingBlock)) bytes += "音階とリズム 0123456789\n";
  const std::string path = folder.Write("large.txt", bytes);
  failReadingBlock = true;
  w.LoadFile(text::FromUtf8(path));
  Seam(w).RichEdit1->WaitUntilLoaded();
  ui::Application::ProcessMessages();
  EXPECT_FALSE(failReadingBlock) << "the reading thread allocated its block";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "このファルは表示できませんでした。\r\n\r\n   PATH = " + path);
  EXPECT_FALSE(Seam(w).RichEdit1->Visible());

  // The window goes on showing files.
  boxes.clear();
  w.LoadFile(text::FromUtf8(folder.Write("small.txt", "after")));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Seam(w).RichEdit1->Visible());
  EXPECT_EQ(Seam(w).RichEdit1->TextUtf8(), "after");
}

}  // namespace
