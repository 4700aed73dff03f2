// The table of faults, each met by the real program: files that cannot be read, vanish, are
// empty, huge, shorter than they say or damaged; settings files that are broken; names the
// program cannot hold. Each gives its clear message (the program's own where it has one),
// loses nothing and leaves the window usable.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "tests/hostile/HostileFixture.h"
#include "tests/platform/picture/metafile/MetafileBytes.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/Unreadable.h"

namespace {

namespace fs = std::filesystem;
using hostile::Box;
using hostile::CannotOpen;
using hostile::kConfirm;
using hostile::kError;
using hostile::Missing;
using hostile::NotShown;
using testsupport::Unreadable;

const std::string kFixtures = BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/";
const std::string kMetafileFixtures = BYTETUNE_SOURCE_DIR "/tests/platform/picture/metafile/fixtures/";

std::string Fifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
  return path;
}

class FaultTableTest : public hostile::HostileFixture {};

// A file the program is given by a drop: the fault is made, the file dropped (shown, then
// played), and the messages are those of the row.
struct DropFault {
  const char* name;
  // Makes the file in `dir` (UTF-8, with a trailing "/") and returns its path.
  std::function<std::string(const std::string& dir)> make;
  // The messages, given the path.
  std::function<std::vector<Box>(const std::string& path)> boxes;
  // Runs around the drop (for faults that only hold while the program acts).
  std::function<void(const std::string& path, const std::function<void()>& drop)> around = nullptr;
};

TEST_F(FaultTableTest, FilesThatCannotBeReadOrShown) {
  auto errorReport = [](const std::string& reason) {
    return [reason](const std::string& path) { return std::vector<Box>{{CannotOpen(path, reason), kError}}; };
  };
  auto notShownThenReport = [](const std::string& reason) {
    return [reason](const std::string& path) {
      return std::vector<Box>{{NotShown(path), kConfirm}, {CannotOpen(path, reason), kError}};
    };
  };
  auto missing = [](const std::string& path) { return std::vector<Box>{{Missing(path), kConfirm}}; };
  const DropFault faults[] = {
      // A folder is no file: nothing is shown, and PLAY says that the file does not exist.
      {"folder", [](const std::string& d) { fs::create_directory(d + "a folder"); return d + "a folder"; }, missing},
      // A named pipe with no writer must not freeze the program: it is refused at once.
      {"pipe shown as a dump", [](const std::string& d) { return Fifo(d + "pipe"); }, errorReport(hostile::kNotAFile)},
      // The text view shows a pipe as empty; the melody cannot be made of it.
      {"pipe shown as text", [](const std::string& d) { return Fifo(d + "pipe.txt"); }, errorReport(hostile::kNotAFile)},
      {"pipe shown as a picture", [](const std::string& d) { return Fifo(d + "pipe.bmp"); },
       notShownThenReport(hostile::kNotAFile)},
      {"device", [](const std::string& d) { fs::create_symlink("/dev/zero", d + "zero"); return d + "zero"; },
       errorReport(hostile::kNotAFile)},
      // Files that even root may not read.
      {"unreadable dump", [](const std::string& d) { return d + "secret.bin"; }, errorReport(hostile::kDenied),
       [](const std::string& path, const std::function<void()>& drop) {
         std::ofstream(path) << "secret";
         const Unreadable unreadable(path);
         drop();
       }},
      {"unreadable text", [](const std::string& d) { return d + "secret.txt"; }, notShownThenReport(hostile::kDenied),
       [](const std::string& path, const std::function<void()>& drop) {
         std::ofstream(path) << "secret";
         const Unreadable unreadable(path);
         drop();
       }},
  };
  TfmBytetune_01& w = StartAfterAPreviousRun();
  for (const DropFault& f : faults) {
    SCOPED_TRACE(f.name);
    testsupport::TempDir dir;
    const std::string path = f.make(dir.Path());
    const auto drop = [&] { Drop(path); };
    if (f.around) f.around(path, drop); else drop();
    ExpectBoxes(f.boxes(path));
    EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
    EXPECT_FALSE(Seam(w).ImageShown);
    ExpectUsable();
  }
  ExpectClosesAndSaves();
}

// The current file goes away after it was shown and played: the next PLAY says so.
TEST_F(FaultTableTest, FileThatVanishesBetweenShowingAndPlay) {
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> vanish;
  } ways[] = {
      {"file deleted", [](const std::string& f) { fs::remove(f + "tune.bin"); }},
      {"folder removed", [](const std::string& f) { fs::remove_all(f); }},
      {"folder replaced by a file", [](const std::string& f) {
         fs::remove_all(f);
         std::ofstream(fs::path(f).parent_path()) << "not a folder";
       }},
  };
  TfmBytetune_01& w = StartAfterAPreviousRun();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    testsupport::TempDir dir;
    const std::string folder = dir.Path() + "music/";
    fs::create_directory(folder);
    const std::string path = folder + "tune.bin";
    std::ofstream(path) << std::string(3000, 'q');
    Drop(path);
    ExpectBoxes({});
    const std::string midi = testsupport::ReadAll(File("Bytetune.mid"));
    way.vanish(folder);
    Seam(w).btnPlay->Click();
    ExpectBoxes({{Missing(path), kConfirm}});
    EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), path);
    EXPECT_EQ(testsupport::ReadAll(File("Bytetune.mid")), midi) << "the last melody is kept";
    ExpectUsable();
  }
  ExpectClosesAndSaves();
}

// Files too short to hold a pair of bytes give a melody of no notes, by either method.
TEST_F(FaultTableTest, EmptyAndOneByteFilesWithEachMethod) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  for (ui::MenuItem* method : {Seam(w).mnMethod_First, Seam(w).mnMethod_Zentai}) {
    method->Click();
    for (const std::string bytes : {"", "\x5a"}) {
      SCOPED_TRACE(testing::Message() << text::ToUtf8(method->Caption()) << ", " << bytes.size() << " bytes");
      const std::string path = elsewhere.Write("short.bin", bytes);
      Drop(path);
      ExpectBoxes({});
      EXPECT_TRUE(Seam(w).RichEdit1->Visible());
      EXPECT_EQ(testsupport::ReadAll(File("Bytetune.mid")).size(), 237u);
      EXPECT_TRUE(text::ToUtf8(Seam(w).Edt_Debug->Text()).ends_with(" 0"));
      Seam(w).btnStop->Click();
    }
  }
  ExpectUsable();
  ExpectClosesAndSaves();
}

// Ten gigabytes (a file with a hole) are shown as the dump of their head and sampled by either
// method without reading them whole; as a picture they are refused for their size.
TEST_F(FaultTableTest, TenGigabyteFile) {
  constexpr std::int64_t kSize = 10LL << 30;
  TfmBytetune_01& w = StartAfterAPreviousRun();
  const std::string dump = elsewhere.Sparse("big.bin", kSize);
  for (ui::MenuItem* method : {Seam(w).mnMethod_First, Seam(w).mnMethod_Zentai}) {
    SCOPED_TRACE(text::ToUtf8(method->Caption()));
    method->Click();
    Drop(dump);
    ExpectBoxes({});
    EXPECT_TRUE(Seam(w).RichEdit1->TextUtf8().ends_with("★★★★★★★★★★★★★★★★★★"));
    EXPECT_TRUE(text::ToUtf8(Seam(w).Edt_Debug->Text()).ends_with(" 2501"));
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  }
  const std::string picture = elsewhere.Sparse("big.bmp", kSize);
  Drop(picture);
  ExpectBoxes({{NotShown(picture), kConfirm}});
  EXPECT_FALSE(Seam(w).ImageShown);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing) << "a picture that cannot be shown is still played";
  EXPECT_EQ(fs::file_size(dump), static_cast<std::uintmax_t>(kSize));
  ExpectUsable();
  ExpectClosesAndSaves();
}

// Resident memory of the process, in MB.
double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key)
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  return 0;
}

// Texts far larger than the memory the view may take: 20 GB with a hole (one line of zeros)
// and 1 GB of nothing but line feeds (a billion rows). Each is shown and played, read to its
// end, scrolled there, and leaves the memory as it was but for a few tens of MB.
TEST_F(FaultTableTest, LargeTexts) {
  const struct {
    const char* name;
    std::function<std::string(testsupport::TempDir& dir)> make;
    std::uint64_t lastRow;
  } texts[] = {
      {"20 GB with a hole", [](testsupport::TempDir& d) { return d.Sparse("sparse.txt", 20LL << 30); }, 0},
      {"1 GB of line feeds",
       [](testsupport::TempDir& d) {
         const std::string path = d.Path() + "feeds.log";
         std::ofstream out(path, std::ios::binary);
         const std::string block(1 << 20, '\n');
         for (int i = 0; i < 1024; ++i) out << block;
         return path;
       },
       1ull << 30},
  };
  TfmBytetune_01& w = StartAfterAPreviousRun();
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    testsupport::TempDir dir;
    const std::string path = t.make(dir);
    const double before = ResidentMB();
    Drop(path);
    Seam(w).RichEdit1->WaitUntilLoaded();
    ExpectBoxes({});
    EXPECT_TRUE(Seam(w).RichEdit1->Visible());
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
    ui::testing::PressMoveKey(*Seam(w).RichEdit1, ui::testing::MoveKey::EndOfText);
    ui::testing::PressMoveKey(*Seam(w).RichEdit1, ui::testing::MoveKey::EndOfLine);
    Seam(w).RichEdit1->Repaint();
    const std::uint64_t firstInSight =
        static_cast<std::uint64_t>(ui::testing::VerticalScrollPosition(*Seam(w).RichEdit1));
    EXPECT_LE(firstInSight, t.lastRow);
    EXPECT_GT(firstInSight + 100, t.lastRow) << "the last rows are in sight";
    EXPECT_EQ(ui::testing::HorizontalScrollPosition(*Seam(w).RichEdit1),
              ui::testing::HorizontalScrollMaximum(*Seam(w).RichEdit1));
    EXPECT_LT(ResidentMB() - before, 60) << "the view keeps only what is in sight";
    Seam(w).btnStop->Click();
  }
  ExpectUsable();
  ExpectClosesAndSaves();
}

// Every picture fixture, damaged at its head and cut short, and the pictures past the
// loader's limits: the program's own message, then the file is played all the same.
TEST_F(FaultTableTest, DamagedPictures) {
  std::vector<std::pair<std::string, std::string>> damaged;  // name, bytes
  for (const std::string& dir : {kFixtures, kMetafileFixtures}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".bmp" && ext != ".ico" && ext != ".jpg" && ext != ".emf" && ext != ".wmf") continue;
      const std::string bytes = testsupport::ReadAll(entry.path().string());
      std::string head = bytes;
      std::fill_n(head.begin(), std::min<std::size_t>(head.size(), 16), '\0');
      damaged.emplace_back("head-" + name, head);
      // An icon keeps its directory and loses its entries: cut in half, one of several
      // entries could still be whole, and would rightly be shown.
      const std::size_t cut = ext == ".ico" ? 6 + 16 * static_cast<unsigned char>(bytes[4]) + 8 : bytes.size() / 2;
      damaged.emplace_back("cut-" + name, bytes.substr(0, cut));
    }
  }
  damaged.emplace_back("jpeg-scans101.jpg", testsupport::ReadAll(kFixtures + "jpeg-scans101.jpg"));
  // A hundred arithmetic-coded scans over 16,384 x 4,096 pixels in 3 KB: more decoding than
  // the budget; and arithmetic-coded data cut in the middle with its end marker kept, which the
  // decoder would continue with made-up rows.
  damaged.emplace_back("jpeg-arith-scans100-large.jpg", testsupport::ReadAll(kFixtures + "jpeg-arith-scans100-large.jpg"));
  const std::string arith = testsupport::ReadAll(kFixtures + "jpeg-arith.jpg");
  damaged.emplace_back("cut-before-end-arith.jpg", arith.substr(0, arith.size() * 3 / 4) + "\xFF\xD9");
  // 70 bytes that claim 8,000 by 8,000 pixels, and a top-down bitmap past 16,384 rows.
  const std::string claims = std::string("BM") + std::string("\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 16) +
                             std::string("\x40\x1f\0\0\x40\x1f\0\0\x01\0\x18\0", 12) + std::string(40, '\0');
  damaged.emplace_back("claims-8000.bmp", claims);
  std::string tall = claims;
  tall.replace(22, 4, std::string("\xff\xbf\xff\xff", 4));  // height -16,385
  damaged.emplace_back("too-tall.bmp", tall);
  // A region of about two million rectangles, selected as the clip and filled.
  const metafiletest::Bytes region = metafiletest::RegionFile(true, {4096, 480, 1}, metafiletest::RegionUse::Fill);
  damaged.emplace_back("region-4096x480.wmf", std::string(region.begin(), region.end()));
  ASSERT_GT(damaged.size(), 40u);

  TfmBytetune_01& w = StartAfterAPreviousRun();
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    const std::string path = elsewhere.Write(name, bytes);
    Drop(path);
    ExpectBoxes({{NotShown(path), kConfirm}});
    EXPECT_FALSE(Seam(w).ImageShown);
    EXPECT_FALSE(Seam(w).Image1->Visible());
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
    EXPECT_EQ(testsupport::ReadAll(path), bytes);
  }
  ExpectUsable();
  ExpectClosesAndSaves();
}

// A file whose size says more than it holds, as the files of /sys do: the read that comes up
// short is reported, as when a file shrinks between its size and its read.
TEST_F(FaultTableTest, FileShorterThanItsSize) {
  const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
  std::error_code error;
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) != 4096)
    GTEST_SKIP() << path << " is not a file of 4,096 bytes here";
  TfmBytetune_01& w = StartAfterAPreviousRun();
  Drop(path);
  ExpectBoxes({{"ファイル \"" + path + "\" の読み込み中にエラーが発生しました。"
                "ファイルの終わりを越えて読み込もうとしました。", kError}});
  EXPECT_NE(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  ExpectUsable();
  ExpectClosesAndSaves();
}

// A file cut short and grown again by another program while PLAY samples it: every PLAY
// either makes its melody or reports the short read, and nothing else happens.
TEST_F(FaultTableTest, FileThatShrinksWhileItIsSampled) {
  TfmBytetune_01& w = StartAfterAPreviousRun();
  const std::string path = elsewhere.Write("moving.bin", std::string(600'000, '\x33'));
  Drop(path);
  ExpectBoxes({});
  Seam(w).btnStop->Click();
  std::atomic<bool> stop = false;
  std::thread other([&] {
    for (bool shortNow = true; !stop; shortNow = !shortNow) {
      fs::resize_file(path, shortNow ? 1'000 : 600'000);
      std::this_thread::yield();
    }
  });
  const std::string shortRead = "ファイル \"" + path + "\" の読み込み中にエラーが発生しました。"
                                "ファイルの終わりを越えて読み込もうとしました。";
  int melodies = 0, reports = 0;
  for (int i = 0; i < 60; ++i) {
    (i % 2 ? Seam(w).mnMethod_First : Seam(w).mnMethod_Zentai)->Click();
    Seam(w).btnPlay->Click();
    if (boxes.empty()) {
      ++melodies;
    } else {
      ++reports;
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, shortRead);
      EXPECT_EQ(boxes[0].flags, kError);
      boxes.clear();
    }
    Seam(w).btnStop->Click();
  }
  stop = true;
  other.join();
  EXPECT_EQ(melodies + reports, 60);
  EXPECT_EQ(ui::Application::Cursor(), ui::Cursor::Default);
  ExpectUsable();
  ExpectClosesAndSaves();
}

// Settings files that are empty, cut short, garbage, or hold what no menu has: the program
// starts without a word on the defaults (or on what of the file is sound), leaves the file as
// it is until it closes, and then saves a whole one.
TEST_F(FaultTableTest, BrokenSettingsFiles) {
  TYPE_SETTINGS sound = testsupport::EarlierRunSettings(folder.Path());
  sound.ZoomIndex = 40;
  sound.WindowTop = sound.WindowLeft = sound.WindowWidth = sound.WindowHeight = -1;
  sound.MethodIndex = 0;
  sound.ScaleIndex = 3;
  sound.RhythmIndex = 2;
  sound.ToneIndex = 4;
  const auto bytesOf = testsupport::SettingsFileBytes;
  TYPE_SETTINGS outOfRange = sound;
  outOfRange.ZoomIndex = 76;
  outOfRange.MethodIndex = 2;
  outOfRange.ScaleIndex = -1;
  outOfRange.RhythmIndex = 6;
  outOfRange.ToneIndex = 0x7FFFFFFF;
  outOfRange.WindowTop = outOfRange.WindowLeft = 0x7FFFFFFF;
  TYPE_SETTINGS longPath = sound;
  longPath.CurrentFileLength = 255;
  longPath.CurrentFileChars[0] = '/';
  for (int i = 1; i < 255; i += 2) {  // "ソ", whose second byte is the separator's
    longPath.CurrentFileChars[i] = 0x83;
    longPath.CurrentFileChars[i + 1] = 0x5C;
  }
  std::string garbage(kSettingsFileSize, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);

  struct Expected {
    int method, scale, rhythm, tone, zoom;
    text::String currentFile;
  };
  const Expected defaults{1, 0, 0, 0, 25, ""};
  const text::String longName(reinterpret_cast<const char*>(longPath.CurrentFileChars.data()), 255);
  const struct {
    const char* name;
    std::string bytes;
    Expected expected;
  } rows[] = {
      {"empty", "", defaults},
      {"cut short", bytesOf(sound).substr(0, kSettingsFileSize - 1), defaults},
      {"garbage", garbage, defaults},
      {"every index out of range", bytesOf(outOfRange), defaults},
      {"path of 255 bytes without an end", bytesOf(longPath), {0, 3, 2, 4, 40, longName}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GV = TYPE_GV{};
    const std::string settings = folder.Write("Bytetune.dat", row.bytes);
    TfmBytetune_01& w = Start();
    ExpectBoxes({});
    EXPECT_TRUE(GV.MethodItems[row.expected.method]->Checked());
    EXPECT_TRUE(GV.ScaleItems[row.expected.scale]->Checked());
    EXPECT_TRUE(GV.RhythmItems[row.expected.rhythm]->Checked());
    EXPECT_TRUE(GV.ToneItems[row.expected.tone]->Checked());
    EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), row.expected.zoom);
    EXPECT_EQ(GV.CurrentFile(), row.expected.currentFile);
    if (!row.expected.currentFile.empty()) {
      Seam(w).btnPlay->Click();
      ExpectBoxes({{Missing(text::ToUtf8(row.expected.currentFile)), kConfirm}});
    }
    EXPECT_EQ(testsupport::ReadAll(settings), row.bytes) << "the file is read, never written, during the run";
    ExpectUsable();
    ExpectClosesAndSaves();
  }
}

// Links planted beside the files the program writes, where a fixed temporary name would be:
// the melody and the settings are written in the program folder and nowhere else.
TEST_F(FaultTableTest, LinksPlantedBesideTheProgramFiles) {
  StartAfterAPreviousRun();
  const std::string victim = elsewhere.Write("victim", "precious");
  for (const char* name : {"Bytetune.dat.new", "Bytetune.mid.new"}) fs::create_symlink(victim, File(name));
  Drop(GoodFile());
  ExpectBoxes({});
  EXPECT_GT(fs::file_size(File("Bytetune.mid")), 237u);
  ExpectClosesAndSaves();
  EXPECT_EQ(testsupport::ReadAll(victim), "precious");
  for (const char* name : {"Bytetune.dat", "Bytetune.mid"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File(name))));
  }
}

// Another instance of the program closes while this one does, again and again: every close
// succeeds without a word, and the settings file is always one of the two saves, whole.
TEST_F(FaultTableTest, TwoInstancesClosingAtOnce) {
  Start();
  ExpectClosesAndSaves();
  const std::string other = testsupport::ReadAll(File("Bytetune.dat"));
  std::atomic<bool> stop = false;
  std::thread otherInstance([&] {
    const text::String settings = text::FromUtf8(File("Bytetune.dat"));
    while (!stop) {
      try {
        files::ReplaceFile(settings, other.data(), other.size());
      } catch (const platform::Error&) {
      }
    }
  });
  for (int run = 0; run < 30 && !HasFailure(); ++run) {
    SCOPED_TRACE(run);
    GV = TYPE_GV{};
    Seam(Start()).mnMethod_First->Click();
    Quit();
    ExpectBoxes({});
    EXPECT_EQ(fmBytetune_01, nullptr) << "the window did not close";
  }
  stop = true;
  otherInstance.join();
  EXPECT_EQ(testsupport::ReadAll(File("Bytetune.dat")).size(), kSettingsFileSize);
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("Bytetune.dat.")) << "left behind: " << entry.path();
}

// "Bytetune.dat" stands there but cannot be read: start-up reports it and goes on with the
// defaults; the close leaves the file as it is, without a word.
TEST_F(FaultTableTest, UnreadableSettingsFile) {
  Seam(Start()).mnMethod_First->Click();
  ExpectClosesAndSaves();
  const std::string settings = File("Bytetune.dat");
  const std::string previous = testsupport::ReadAll(settings);
  GV = TYPE_GV{};
  {
    const Unreadable unreadable(settings);
    Start();
  }
  ExpectBoxes({{CannotOpen(settings, hostile::kDenied), kError}});
  TfmBytetune_01& w = W();
  EXPECT_TRUE(w.Showing());
  EXPECT_TRUE(Seam(w).mnMethod_Zentai->Checked()) << "the rest of start-up ran";
  EXPECT_TRUE(GV.ScaleItems[0]->Checked());
  EXPECT_EQ(Seam(w).cmbScale->ItemIndex(), Seam(w).DefaultZoomIndex);
  ExpectUsable();
  Quit();
  ExpectBoxes({});
  EXPECT_EQ(fmBytetune_01, nullptr);
  EXPECT_EQ(testsupport::ReadAll(settings), previous);
}

}  // namespace
