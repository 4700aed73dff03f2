#pragma once
// File-system queries. Every path is the system's: bytes as the file system gives them, of any
// length; messages name a file by its CP932 text (text::TextOfPath).
#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

// True when something other than a folder exists at the path.
bool FileExists(const std::string& path);

// True when a folder exists at the path.
bool FolderExists(const std::string& path);

// True when something that is neither a folder nor a regular file (a named pipe, a device, a
// socket) exists at the path, links followed.
bool SpecialFileExists(const std::string& path);

// The folder part of a path: all before its last "/", "/" for a name in the root folder, "."
// for a name without a folder.
std::string FolderOf(const std::string& path);

// Makes the folder, private to the user (0700), unless it is there already; then makes sure
// that it is a folder of the user's own that no one else may enter, so that nothing the user
// writes there can be read, replaced or sent elsewhere by another: raises
// platform::FileOpenError naming the folder and why when it is a link, not a folder, another
// user's or open to others. A folder that cannot be made is left to the first file written
// there to report.
void MakePrivateFolder(const std::string& path);

// Deletes the file; false when it could not be deleted.
bool DeleteFile(const std::string& path);

// The file's size in bytes; raises platform::FileOpenError when it cannot be opened.
std::int64_t FileSize(const std::string& path);

// A creation stamp in 100-nanosecond units since 1 January 1601 (UTC), in two halves.
struct Stamp {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool operator==(const Stamp&) const = default;
};

// The birth time of the folder (a trailing "/" is dropped first). Where the file system keeps
// no birth time, a stamp made of the device and inode numbers, which a rename keeps and a copy
// changes. A folder that cannot be found gives {0, 0}.
Stamp FolderCreationTime(const std::string& folder);

// How far a replacing write takes the new bytes. To the disk for what the user keeps (the
// settings, a saved melody, the capture): the new file before the rename, its folder after it.
// To the system only for a file made again at every use (the melody that PLAY writes,
// bytetune-render's output, as other command-line tools write theirs), which spares the user
// the wait for a disk flush of several milliseconds. Either way a failed write leaves the
// earlier file as it was.
enum class Durability { Disk, System };

// Writes the bytes to a new file of a unique name beside `path` (created exclusively, never
// through a link, with the permissions of the regular file it replaces, else 0644 less the
// umask), flushes it as `durability` says and renames it over `path`, so that a failed write
// leaves the earlier file as it was and nothing but the folder of `path` is written. On a
// failure the new file is removed. Raises platform::FileOpenError or FileWriteError.
void ReplaceFile(const std::string& path, const void* data, std::size_t size,
                 Durability durability = Durability::Disk);

// A new file of a unique name beside `path`, made as ReplaceFile makes its own, that takes the
// place of `path` only on Commit. Whatever writes it may open it again by TempPath (a renderer
// that wants a file name). Until Commit it is removed again when the object goes away, so that
// a failed or abandoned write leaves nothing behind and `path` as it was.
class PendingFile {
 public:
  // Creates the new file. Raises platform::FileOpenError naming `path`.
  explicit PendingFile(std::string path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& TempPath() const { return temp_; }
  // Appends all the bytes. Raises platform::FileWriteError naming `path`.
  void Write(const void* data, std::size_t size);
  // Flushes the new file as `durability` says and renames it over `path`. Raises
  // platform::FileWriteError naming `path`: the new file is removed, unless only the flush of
  // the folder after the rename failed.
  void Commit(Durability durability = Durability::Disk);

 private:
  void Fail(int err);
  std::string path_, temp_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace files
