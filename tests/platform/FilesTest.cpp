#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "tests/support/TempDir.h"

namespace {

using files::FileStream;
using testsupport::NamesIn;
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

// Paths are the system's, used as given: a name's CP932 bytes name no file.
TEST(Files, PathsAreTheSystemsBytes) {
  TempDir dir;
  for (const std::string name : {"表ソ.txt", "café 🎵.txt", "bad\xFF.bin"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, "x");
    EXPECT_TRUE(files::FileExists(path));
    EXPECT_EQ(files::FileSize(path), 1);
  }
  EXPECT_FALSE(files::FileExists(text::FromUtf8(dir.Path() + "表ソ.txt")));
  try {
    FileStream(dir.Path() + "caf\xC3\xA9-missing.bin", FileStream::Mode::Read);
    FAIL();
  } catch (const platform::FileOpenError& e) {
    EXPECT_NE(text::ToUtf8(e.Message()).find("caf?-missing.bin"), std::string::npos) << "named by its CP932 text";
  }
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
  std::string f = dir.Write("s.bin", "hello");
  {
    FileStream rw(f, FileStream::Mode::ReadWrite);
    EXPECT_EQ(rw.Size(), 5);
    rw.Seek(1);
    rw.Write("EL", 2);
    EXPECT_EQ(rw.Position(), 3);
  }
  FileStream in(f, FileStream::Mode::Read);
  char buf[5];
  in.Read(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "hELlo");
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
  FileStream full("/dev/full", FileStream::Mode::Stream);
  EXPECT_THROW(full.Write("x", 1), platform::FileWriteError);
}

// A stream is a named pipe or a device, written as it stands: a pipe's reader gets the bytes;
// a regular file or a folder is never a stream, and a missing one is not made.
TEST(FileStreamTest, StreamsAreWrittenAsTheyStand) {
  TempDir dir;
  const std::string pipe = dir.Path() + "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string heard;
  std::thread reader([&] { heard = testsupport::ReadAll(pipe); });
  {
    FileStream out(pipe, FileStream::Mode::Stream);
    out.Write("melody", 6);
    out.Close();
  }
  reader.join();
  EXPECT_EQ(heard, "melody");
  FileStream("/dev/null", FileStream::Mode::Stream).Write("x", 1);

  const std::string regular = dir.Write("kept.mid", "earlier contents");
  for (const std::string& path : {regular, dir.Path(), dir.Path() + "missing"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(FileStream(path, FileStream::Mode::Stream), platform::FileOpenError);
  }
  EXPECT_EQ(testsupport::ReadAll(regular), "earlier contents");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"kept.mid", "pipe"}));
}

TEST(Files, ReplaceFileKeepsOldOnFailure) {
  TempDir dir;
  std::string f = dir.Write("keep.dat", "old");
  files::ReplaceFile(f, "new", 3);
  EXPECT_EQ(testsupport::ReadAll(f), "new");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"keep.dat"});
  EXPECT_THROW(files::ReplaceFile(dir.Path() + "no-folder/keep.dat", "x", 1), platform::FileOpenError);
  // A folder at the name cannot be replaced; the new file is removed again.
  std::filesystem::create_directory(dir.Path() + "folder");
  EXPECT_THROW(files::ReplaceFile(dir.Path() + "folder", "x", 1), platform::FileWriteError);
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"folder", "keep.dat"}));
}

// A pending file written by name (as a renderer does) replaces the target only when committed;
// one abandoned leaves the target and the folder as they were.
TEST(Files, PendingFileReplacesOnlyOnCommit) {
  TempDir dir;
  const std::string target = dir.Write("sound.wav", "old");
  {
    files::PendingFile abandoned(target);
    std::ofstream(abandoned.TempPath()) << "half";
  }
  EXPECT_EQ(testsupport::ReadAll(target), "old");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"sound.wav"});
  files::PendingFile pending(target);
  std::ofstream(pending.TempPath()) << "whole";
  pending.Commit();
  EXPECT_EQ(testsupport::ReadAll(target), "whole");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"sound.wav"});
}

// Whatever stands at the name or beside it, the bytes land in a new file at the name and
// nowhere else: a link planted where a temporary file could be expected, a link, a named pipe
// or a device at the name itself.
TEST(Files, ReplaceFileWritesNothingThroughWhatStandsThere) {
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("victim", "precious");
  const struct {
    const char* name;
    std::function<void(const std::string& target)> plant;
  } cases[] = {
      {"link at the old fixed temporary name", [&](const std::string& t) { std::filesystem::create_symlink(victim, t + ".new"); }},
      {"link at the name", [&](const std::string& t) { std::filesystem::create_symlink(victim, t); }},
      {"named pipe at the name", [](const std::string& t) { ASSERT_EQ(mkfifo(t.c_str(), 0644), 0); }},
      {"device at the name", [](const std::string& t) { ASSERT_EQ(mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Path() + "Bytetune.dat";
    c.plant(target);
    files::ReplaceFile(target, "settings", 8);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_EQ(testsupport::ReadAll(target), "settings");
    EXPECT_EQ(testsupport::ReadAll(victim), "precious");
  }
}

// The new file's name beside the target is as long whatever the target's: the longest name
// the folder takes can be written.
TEST(Files, ReplaceFileWritesTheLongestName) {
  TempDir dir;
  for (const std::size_t length : {1, 200, 255}) {
    SCOPED_TRACE(length);
    const std::string target = dir.Path() + std::string(length, 'n');
    files::ReplaceFile(target, "melody", 6);
    EXPECT_EQ(testsupport::ReadAll(target), "melody");
    files::ReplaceFile(target, "again", 5, files::Durability::System);
    EXPECT_EQ(testsupport::ReadAll(target), "again");
    std::filesystem::remove(target);
  }
  EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// The new file takes the permissions of the regular file it replaces; where there is none (no
// file, a link) it has 0644 less the umask, as any new file.
TEST(Files, ReplaceFileKeepsThePermissions) {
  const mode_t umaskBefore = umask(027);
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("victim", "x");
  std::filesystem::permissions(victim, std::filesystem::perms(0604));
  const struct {
    const char* name;
    std::function<void(const std::string& target)> plant;
    mode_t expected;
  } cases[] = {
      {"no file", [](const std::string&) {}, 0640},
      {"a private file", [](const std::string& t) { testsupport::WriteFile(t, "old"); chmod(t.c_str(), 0600); }, 0600},
      {"a file for everyone", [](const std::string& t) { testsupport::WriteFile(t, "old"); chmod(t.c_str(), 0666); }, 0666},
      {"a read-only file", [](const std::string& t) { testsupport::WriteFile(t, "old"); chmod(t.c_str(), 0444); }, 0444},
      {"a link", [&](const std::string& t) { std::filesystem::create_symlink(victim, t); }, 0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Path() + "Bytetune.dat";
    c.plant(target);
    files::ReplaceFile(target, "new", 3);
    struct stat st;
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(testsupport::ReadAll(target), "new");
  }
  umask(umaskBefore);
  struct stat st;
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u) << "the file a link names is left alone";
}

// The user's own data folder is made private; one that another could read, replace or send
// elsewhere is refused, named in the message with why.
TEST(Files, PrivateFolderRefusesWhatIsNotTheUsers) {
  TempDir elsewhere;
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> plant;
    const char* why;  // nullptr: taken
  } cases[] = {
      {"missing", [](const std::string&) {}, nullptr},
      {"private", [](const std::string& f) { std::filesystem::create_directory(f); chmod(f.c_str(), 0700); }, nullptr},
      {"a link to a folder", [&](const std::string& f) { std::filesystem::create_directory_symlink(elsewhere.Path(), f); }, "リンクです。"},
      {"a file", [](const std::string& f) { testsupport::WriteFile(f, ""); }, "フォルダーではありません。"},
      {"readable by others", [](const std::string& f) { std::filesystem::create_directory(f); chmod(f.c_str(), 0755); }, "ほかのユーザーも開けるフォルダーです。"},
      {"writable by the group", [](const std::string& f) { std::filesystem::create_directory(f); chmod(f.c_str(), 0770); }, "ほかのユーザーも開けるフォルダーです。"},
      {"another user's", [](const std::string& f) {
         std::filesystem::create_directory(f);
         chmod(f.c_str(), 0700);
         ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
       }, "ほかのユーザーのフォルダーです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only root can give a folder away.
    if (std::string_view(c.name) == "another user's" && geteuid() != 0) continue;
    TempDir dir;
    const std::string folder = dir.Path() + "bytetune";
    c.plant(folder);
    try {
      files::MakePrivateFolder(folder);
      EXPECT_EQ(c.why, nullptr) << "taken";
      EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    } catch (const platform::FileOpenError& e) {
      ASSERT_NE(c.why, nullptr) << text::ToUtf8(e.Message());
      EXPECT_EQ(text::ToUtf8(e.Message()), "フォルダー \"" + folder + "\" は使えません。" + c.why);
    }
  }
  EXPECT_TRUE(NamesIn(elsewhere.Path()).empty()) << "nothing is made through the link";
}

// Two programs saving the same file at the same moment: every save succeeds, and the file is
// always one of the saves, whole.
TEST(Files, ReplaceFileFromTwoWritersAtOnce) {
  TempDir dir;
  const std::string target = dir.Path() + "Bytetune.dat";
  std::atomic<int> failures = 0;
  auto writer = [&](char fill) {
    const std::string bytes(306, fill);
    for (int i = 0; i < 300; ++i) {
      try {
        files::ReplaceFile(target, bytes.data(), bytes.size());
      } catch (const platform::Error&) {
        ++failures;
      }
    }
  };
  std::thread one(writer, 'a'), two(writer, 'b');
  one.join();
  two.join();
  EXPECT_EQ(failures, 0);
  const std::string saved = testsupport::ReadAll(target);
  EXPECT_TRUE(saved == std::string(306, 'a') || saved == std::string(306, 'b'));
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Bytetune.dat"});
}

}  // namespace
