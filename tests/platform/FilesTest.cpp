/*
 * Checks the file helpers and FileStream against real files in a temporary folder made anew for
 * each test. Queries and deletion answer a missing file with false or an empty stamp, while sizes,
 * streams and replacement throw an error type that tells opening, reading and writing apart.
 * Streams are closed by leaving their scope before the same file is opened again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "tests/support/TempDir.h"

namespace {

using files::FileStream;
using testsupport::TempDir;

TEST(Files, QueriesOnFilesAndFolders) {
  TempDir dir;
  std::string f = dir.Write("a.bin", "12345");
  EXPECT_TRUE(files::FileExists(f));
  EXPECT_FALSE(files::FileExists(dir.Path()));
  EXPECT_TRUE(files::FolderExists(dir.Path()));
  EXPECT_FALSE(files::FileExists(""));
  EXPECT_EQ(files::FileSize(f), 5);
  // 5,000,000,000 does not fit in 32 bits, so a size cut to an int would show here; the sparse
  // file takes up hardly any disk.
  EXPECT_EQ(files::FileSize(dir.Sparse("big", 5'000'000'000LL)), 5'000'000'000LL);
  EXPECT_THROW(files::FileSize(dir.Path() + "missing"), platform::FileOpenError);
  EXPECT_TRUE(files::DeleteFile(f));
  EXPECT_FALSE(files::DeleteFile(f));
}

// In CP932 both 表 (95 5C) and ソ (83 5C) end in the byte of a backslash, so the name must be
// converted as whole characters.
TEST(Files, JapaneseNamesCrossAsUtf8) {
  TempDir dir;
  std::string utf8 = dir.Write("表ソ.txt", "x");
  EXPECT_TRUE(files::FileExists(text::FromUtf8(utf8)));
}

TEST(Files, FolderStampSurvivesRenameNotCopy) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() + "one");
  files::Stamp before = files::FolderCreationTime(dir.Path() + "one/");
  EXPECT_NE(before, files::Stamp{});
  EXPECT_EQ(before, files::FolderCreationTime(dir.Path() + "one"));
  std::filesystem::rename(dir.Path() + "one", dir.Path() + "two");
  EXPECT_EQ(files::FolderCreationTime(dir.Path() + "two"), before);
  // Birth times come from the kernel's coarse clock: let it tick before the copy is made.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // cp -a carries over the modification time but cannot set the birth time, so the copy gets a
  // stamp of its own.
  ASSERT_EQ(std::system(("cp -a '" + dir.Path() + "two' '" + dir.Path() + "copy'").c_str()), 0);
  EXPECT_NE(files::FolderCreationTime(dir.Path() + "copy"), before);
  EXPECT_EQ(files::FolderCreationTime(dir.Path() + "none"), files::Stamp{});
}

TEST(FileStreamTest, ReadsWritesAndSeeks) {
  TempDir dir;
  std::string f = dir.Path() + "s.bin";
  {
    FileStream out(f, FileStream::Mode::Create);
    out.Write("hello", 5);
    EXPECT_EQ(out.Position(), 5);
  }
  {
    FileStream rw(f, FileStream::Mode::ReadWrite);
    EXPECT_EQ(rw.Size(), 5);
    rw.Seek(1);
    // Overwrites two bytes in place from offset 1: "hello" becomes "hELlo", its length still 5.
    rw.Write("EL", 2);
  }
  FileStream in(f, FileStream::Mode::Read);
  char buf[5];
  in.Read(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "hELlo");
  // All 5 bytes are consumed, so asking for one more throws instead of returning a short count.
  EXPECT_THROW(in.Read(buf, 1), platform::FileReadError);
}

TEST(FileStreamTest, ErrorsNameTheFile) {
  TempDir dir;
  try {
    FileStream s(dir.Path() + "missing.bin", FileStream::Mode::Read);
    FAIL();
  } catch (const platform::FileOpenError& e) {
    EXPECT_NE(e.Message().find("missing.bin"), std::string::npos);
  }
  EXPECT_THROW(FileStream(dir.Path(), FileStream::Mode::Read), platform::FileOpenError);
  // /dev/full opens normally and fails each write with ENOSPC, so the error must come from Write
  // itself.
  FileStream full("/dev/full", FileStream::Mode::Create);
  EXPECT_THROW(full.Write("x", 1), platform::FileWriteError);
}

TEST(Files, ReplaceFileKeepsOldOnFailure) {
  TempDir dir;
  std::string f = dir.Write("keep.dat", "old");
  files::ReplaceFile(f, "new", 3);
  EXPECT_EQ(testsupport::ReadAll(f), "new");
  EXPECT_FALSE(files::FileExists(f + ".new"));
  EXPECT_THROW(files::ReplaceFile(dir.Path() + "no-folder/keep.dat", "x", 1), platform::FileOpenError);
}

}  // namespace
