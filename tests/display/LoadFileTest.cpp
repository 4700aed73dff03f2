// Showing a file: the view that its extension picks, the reports of files that cannot be
// shown, and what each load leaves behind.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

#include "hexdump/HexDump.h"
#include "platform/error/Error.h"
#include "tests/display/TestFiles.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/Unreadable.h"

namespace {

using testsupport::Unreadable;

// The outcome a case expects. Text and Dump both end in RichEdit1 and differ only in the content
// compared; Refused stands for one message box and an empty area.
enum class Shown { Text, Picture, Dump, Refused };

class LoadFileTest : public testsupport::MainWindowFixture {
 protected:
  // The base fixture is set up first and Start() comes after it, so every test begins with a
  // window that W() can reach.
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
  }
  TfmBytetune_01& W() { return *fmBytetune_01; }
  void Load(const std::string& path) { W().LoadFile(path); }

  // The complete report, compared character for character: the message, a blank line made by two
  // CR LF pairs, then the path as it was passed to the load.
  static std::string NotShown(const std::string& path) {
    return "このファルは表示できませんでした。\r\n\r\n   PATH = " + path;
  }
  // Hidden views are not enough: the picture and the text must be gone too, so that nothing of an
  // earlier file can come back. The cursor is checked because a load that fails must restore it as
  // well.
  void ExpectEmptyArea() {
    EXPECT_FALSE(Seam(W()).Image1->Visible());
    EXPECT_TRUE(Seam(W()).Image1->Picture().Empty());
    EXPECT_FALSE(Seam(W()).RichEdit1->Visible());
    EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), "");
    EXPECT_FALSE(Seam(W()).ImageShown);
    EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  }
};

TEST_F(LoadFileTest, TheExtensionAlonePicksTheView) {
  struct Case {
    std::string name, bytes;
    Shown shown;
  };
  const std::string jpeg = displaytest::Jpeg();
  const Case cases[] = {
      {"NOTES.TXT", "notes", Shown::Text},
      {"Photo.JpG", jpeg, Shown::Picture},
      {"page.HTML", "<p>page</p>", Shown::Text},
      {"a.c", "int a;", Shown::Text},
      {"a.Cpp", "int b;", Shown::Text},
      {"a.H", "int c;", Shown::Text},
      {"a.pas", "begin end.", Shown::Text},
      {"A.Java", "class A {}", Shown::Text},
      {"a.htm", "<p>", Shown::Text},
      {"run.LOG", "started", Shown::Text},
      {"b.jpeg", jpeg, Shown::Picture},
      {"b.Bmp", displaytest::Bmp(3, 2, 0xFF0000), Shown::Picture},
      // Not metafiles: refused by the picture loader, which shows that they went to it.
      {"b.EMF", "not a metafile", Shown::Refused},
      {"b.wmf", "not a metafile", Shown::Refused},
      {"readme", "no extension", Shown::Dump},
      {"report.rtf", "{\\rtf1}", Shown::Dump},
      {"data.csv", "1,2,3", Shown::Dump},
      {"archive.tar.gz", "gz", Shown::Dump},
      {"my.dir/data", "a period in the folder", Shown::Dump},
      {"notes.txt.bak", "the last period counts", Shown::Dump},
  };
  // Write puts "my.dir/data" inside this folder, which therefore has to exist before the loop
  // reaches that case.
  std::filesystem::create_directory(folder.Path() + "my.dir");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes pile up over the loads. Without this, the report of "b.EMF" would still be counted in
    // the case of "b.wmf", which expects exactly one.
    boxes.clear();
    const std::string path = folder.Write(c.name, c.bytes);
    Load(path);
    // One window serves all cases, so each load must also undo the one before: "Photo.JpG" follows
    // "NOTES.TXT" and has to hide RichEdit1 again.
    EXPECT_EQ(Seam(W()).RichEdit1->Visible(), c.shown == Shown::Text || c.shown == Shown::Dump);
    EXPECT_EQ(Seam(W()).Image1->Visible(), c.shown == Shown::Picture);
    EXPECT_EQ(Seam(W()).ImageShown, c.shown == Shown::Picture);
    EXPECT_EQ(boxes.size(), c.shown == Shown::Refused ? 1u : 0u);
    switch (c.shown) {
      case Shown::Text: EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), c.bytes); break;
      // The expected dump comes from HexDump itself, so this checks that the view shows it
      // unchanged; the layout of a dump is tested with HexDump.
      case Shown::Dump: EXPECT_EQ(Seam(W()).RichEdit1->Text(), hexdump::HexDump(text::FromUtf8(path))); break;
      case Shown::Picture: EXPECT_FALSE(Seam(W()).Image1->Picture().Empty()); break;
      case Shown::Refused: ExpectEmptyArea(); break;
    }
  }
}

TEST_F(LoadFileTest, APictureThatCannotBeDecodedIsReportedAndLeavesTheAreaEmpty) {
  const std::string jpeg = displaytest::Jpeg();
  struct Case {
    std::string name, bytes;
  };
  // The same JPEG bytes are shown under a JPEG name in the test above, so the first case fails by
  // its extension alone. The empty file exists, hence a report, unlike a missing file.
  const Case cases[] = {
      {"photo.bmp", jpeg},                         // a JPEG under a bitmap's name
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},  // a truncated JPEG
      {"empty.ico", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const std::string path = folder.Write(c.name, c.bytes);
    Load(path);
    // ASSERT, not EXPECT: the next lines read boxes[0], which must not be touched when no box came
    // up.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotShown(path));
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONINFORMATION);
    ExpectEmptyArea();
  }
}

TEST_F(LoadFileTest, AMissingFileShowsNothingAndSaysNothing) {
  // Gives the area something to lose, so that the first missing file has to clear it.
  Load(folder.Write("before.txt", "before"));
  // One missing name for each kind of view (text, picture, dump), then an empty path and a folder
  // in place of a file.
  for (const std::string& path : {File("gone.txt"), File("gone.jpg"), File("gone"), std::string(), folder.Path()}) {
    SCOPED_TRACE(path);
    Load(path);
    ExpectEmptyArea();
  }
  // Loaded once more because the loop ended on the folder's path. The title line names even a
  // missing file: a space, the name, " --- " and the folder.
  Load(File("gone.txt"));
  EXPECT_EQ(Seam(W()).edtTitle->Text(), text::FromUtf8(" gone.txt --- " + folder.Path()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LoadFileTest, APictureThenATextLeavesNoTraceOfThePicture) {
  Load(folder.Write("big.bmp", displaytest::Bmp(300, 200, 0x00FF00)));
  // Without a picture on show the checks after the second load would prove nothing, so the test
  // stops here if it did not appear.
  ASSERT_TRUE(Seam(W()).ImageShown);
  Load(folder.Write("after.txt", "after"));
  EXPECT_FALSE(Seam(W()).Image1->Visible());
  EXPECT_TRUE(Seam(W()).Image1->Picture().Empty());
  EXPECT_FALSE(Seam(W()).ImageShown);
  EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), "after");
}

TEST_F(LoadFileTest, ATextThatCannotBeReadIsReported) {
  const std::string path = folder.Write("secret.txt", "secret");
  {
    // The guard lives only for this block, which holds nothing but the load. The file exists but
    // cannot be opened, and that is reported, while a missing one is passed over in silence.
    const Unreadable locked(path);
    Load(path);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, NotShown(path));
  ExpectEmptyArea();
}

TEST_F(LoadFileTest, ADumpThatCannotBeReadPassesItsErrorToTheCaller) {
  const std::string path = folder.Write("secret.dat", "secret");
  {
    const Unreadable locked(path);
    EXPECT_THROW(Load(path), platform::FileOpenError);
  }
  // Unlike a text that cannot be read, a failed dump leaves RichEdit1 visible though empty, so
  // ExpectEmptyArea does not fit here. The cursor must be back to default even though an exception
  // left the load.
  EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
  EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), "");
  EXPECT_FALSE(Seam(W()).ImageShown);
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  EXPECT_TRUE(boxes.empty()) << "the caller reports it";
}

TEST_F(LoadFileTest, TextFilesShowAsUtf8WhenValidElseAsShiftJis) {
  struct Case {
    const char* what;
    std::string bytes, shown;
  };
  // 0x89 cannot begin a UTF-8 sequence, so the last two cases fall back to Shift-JIS. There 0x83
  // 0x5C is one character although its second byte is a backslash in ASCII, and 0xFF, which stands
  // for no character, becomes U+FFFD (EF BF BD).
  const Case cases[] = {
      {"UTF-8", "音階\r\nリズム", "音階\r\nリズム"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF音階", "音階"},
      {"Shift-JIS", "\x89\xb9\x8a\x4b\r\n\x83\x5c", "音階\r\nソ"},
      {"neither", "\x89\xb9\xff", "音\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(folder.Write("t.txt", c.bytes));
    EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
    EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), c.shown);
  }
  EXPECT_TRUE(boxes.empty());
}

// Regression test: the bytes read in the background decide too, not only the first ones.
TEST_F(LoadFileTest, AnInvalidByteFarIntoALargeTextTurnsItIntoShiftJis) {
  std::string bytes;
  while (bytes.size() < (9u << 20)) bytes += "音階 0123456789 abcdefghijklmnopqrstuvwxyz\n";
  // Everything before is at least 9 MiB of valid UTF-8; these two bytes alone make it invalid, so
  // the whole text has to be decoded anew as Shift-JIS, its first lines included.
  bytes += "\x83\x5c";
  Load(folder.Write("large.log", bytes));
  // LoadFile returns while the rest is still being read; asking for the text earlier could give an
  // unfinished one or the wrong encoding.
  Seam(W()).RichEdit1->WaitUntilLoaded();
  const std::string shown = Seam(W()).RichEdit1->TextUtf8();
  EXPECT_EQ(shown.size(), text::ToUtf8(bytes).size());
  EXPECT_TRUE(shown.ends_with("\nソ"));
}

// The view keeps only what is in sight: a terabyte of text (a file with a hole) is shown at once,
// as the one line of zeros it is.
TEST_F(LoadFileTest, ATerabyteOfTextIsShownAtOnce) {
  // 2^40 bytes. The shift is done in 64 bits because a plain int could not hold the result. The
  // text itself is not fetched below, as that would mean a string of this size.
  const std::string path = folder.Sparse("huge.log", std::int64_t{1} << 40);
  Load(path);
  Seam(W()).RichEdit1->WaitUntilLoaded();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
  EXPECT_FALSE(Seam(W()).ImageShown);
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
}

TEST_F(LoadFileTest, APipeNamedLikeATextIsShownEmptyWithoutWaitingForAWriter) {
  const std::string path = File("pipe.txt");
  // Opening a FIFO for reading normally blocks until a writer opens it. This test has no writer,
  // so such an open would hang it. The pipe does exist, hence a visible, empty view and not the
  // hidden one of a missing file.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  Load(path);
  EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
  EXPECT_EQ(Seam(W()).RichEdit1->TextUtf8(), "");
}

}  // namespace
