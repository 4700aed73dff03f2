#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

#include "platform/error/Error.h"
#include "platform/files/Messages.h"

namespace files {

namespace detail {
text::String OpenFailed(const std::string& path, int err) {
  return "ファイル "_sj + Quoted(path) + " を開けません。"_sj + platform::ErrnoText(err);
}
text::String NotRegularFile(const std::string& path) {
  return "ファイル "_sj + Quoted(path) + " を開けません。名前付きパイプやデバイスは読み込めません。"_sj;
}
text::String NotRegularFileToWrite(const std::string& path) {
  return "ファイル "_sj + Quoted(path) + " を作成できません。名前付きパイプやデバイスには書き込めません。"_sj;
}
text::String CreateFailed(const std::string& path, int err) {
  return "ファイル "_sj + Quoted(path) + " を作成できません。"_sj + platform::ErrnoText(err);
}
text::String FolderRefused(const std::string& path, const text::String& why) {
  return "フォルダー "_sj + Quoted(path) + " は使えません。"_sj + why;
}
text::String ReadFailed(const std::string& path, int err) {
  return "ファイル "_sj + Quoted(path) + " の読み込み中にエラーが発生しました。"_sj +
         (err ? platform::ErrnoText(err) : "ファイルの終わりを越えて読み込もうとしました。"_sj);
}
text::String WriteFailed(const std::string& path, int err) {
  return "ファイル "_sj + Quoted(path) + " への書き込み中にエラーが発生しました。"_sj +
         (err ? platform::ErrnoText(err) : "書き込めたのは一部だけです。"_sj);
}
}  // namespace detail

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SpecialFileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
         !S_ISREG(st.st_mode);
}

void MakePrivateFolder(const std::string& path) {
  mkdir(path.c_str(), 0700);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode))
    throw platform::FileOpenError(detail::FolderRefused(path, "リンクです。"_sj));
  if (!S_ISDIR(st.st_mode))
    throw platform::FileOpenError(detail::FolderRefused(path, "フォルダーではありません。"_sj));
  if (st.st_uid != geteuid())
    throw platform::FileOpenError(detail::FolderRefused(path, "ほかのユーザーのフォルダーです。"_sj));
  if (st.st_mode & 077)
    throw platform::FileOpenError(detail::FolderRefused(path, "ほかのユーザーも開けるフォルダーです。"_sj));
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::int64_t FileSize(const std::string& path) {
  // Not blocking: opening a named pipe would wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw platform::FileOpenError(detail::OpenFailed(path, errno));
  struct stat st;
  int r = fstat(fd, &st);
  int err = errno;
  close(fd);
  if (r != 0) throw platform::FileOpenError(detail::OpenFailed(path, err));
  return st.st_size;
}

Stamp FolderCreationTime(const std::string& folder) {
  std::string native = folder;
  if (native.size() > 1 && native.back() == '/') native.pop_back();
  struct statx stx;
  if (statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_INO, &stx) != 0) return {};
  std::uint64_t value;
  if (stx.stx_mask & STATX_BTIME) {
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kEpochShift = 11644473600ULL;
    value = (static_cast<std::uint64_t>(stx.stx_btime.tv_sec) + kEpochShift) * 10000000ULL +
            stx.stx_btime.tv_nsec / 100;
  } else {
    std::uint64_t dev = (static_cast<std::uint64_t>(stx.stx_dev_major) << 20) ^ stx.stx_dev_minor;
    value = (dev << 40) ^ stx.stx_ino;
  }
  return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

namespace {

// Creates a new file of a name of its own beside `target` (".bytetune-" and six letters, the
// same length whatever the target's, so that a target of the longest name the folder takes
// can be written), never through a link and never over an existing name, so that neither a
// planted link nor another instance saving at the same moment can make the write land
// anywhere but in this new file. Returns its descriptor, or -1 with errno set.
int CreateUniqueBeside(const std::string& target, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  static std::mutex guard;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + ".bytetune-";
    {
      const std::lock_guard<std::mutex> lock(guard);
      for (int i = 0; i < 6; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
    }
    // 0644 less the umask, as any new file of the user's.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Flushes the folder's list of names to the disk, so that a rename into it outlives a power
// cut; returns the error of a flush that failed. A file system that cannot flush a folder
// (EINVAL) keeps its names its own way, and a folder that the user may write but not read
// (a drop folder) cannot be opened to be flushed: the file is in place all the same.
int SyncFolder(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int err = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return err;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
  fd_ = CreateUniqueBeside(path_, temp_);
  if (fd_ < 0) throw platform::FileOpenError(detail::CreateFailed(path_, errno));
  // The file it replaces keeps its permissions (a melody shared with the group, a private
  // one); a link or anything else at the name gives way to a new file of the default mode.
  struct stat st;
  if (lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && fchmod(fd_, st.st_mode & 0777) != 0) {
    const int err = errno;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
    throw platform::FileOpenError(detail::CreateFailed(path_, err));
  }
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temp_.c_str());
}

void PendingFile::Fail(int err) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  unlink(temp_.c_str());
  throw platform::FileWriteError(detail::WriteFailed(path_, err));
}

void PendingFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void PendingFile::Commit(Durability durability) {
  if (durability == Durability::Disk && fsync(fd_) != 0) Fail(errno);
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(errno);
  // The rename replaces whatever stands at the name (a file, a link, a pipe, a device) and
  // never writes through it; a folder there makes it fail.
  if (rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  committed_ = true;
  // The new file is in place; what may still fail is only that the disk knows of it.
  if (durability == Durability::Disk)
    if (const int err = SyncFolder(path_)) throw platform::FileWriteError(detail::WriteFailed(path_, err));
}

void ReplaceFile(const std::string& path, const void* data, std::size_t size,
                 Durability durability) {
  PendingFile file(path);
  file.Write(data, size);
  file.Commit(durability);
}

}  // namespace files
