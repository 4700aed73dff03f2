#pragma once
// A file opened for one operation. Every transfer is checked: a short read or write raises the
// platform's error naming the file. The file is closed when the stream goes away.
#include <cstddef>
#include <cstdint>

#include <string>

namespace files {

class FileStream {
 public:
  enum class Mode { Read, ReadWrite, Stream };

  // Opens `path` (the system's path): Read (existing file, read only), ReadWrite (existing
  // file), Stream (a named pipe or a device that stands there, links followed, write only:
  // written as it stands, never created, emptied or replaced; opening a pipe waits for its
  // reader). Raises platform::FileOpenError, also for Read and ReadWrite of anything but a
  // regular file (a folder, a named pipe, a device) and for Stream of a folder or regular file.
  FileStream(const std::string& path, Mode mode);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::int64_t Size() const;
  std::int64_t Position() const { return position_; }
  void Seek(std::int64_t offset);  // from the beginning

  // Reads exactly `count` bytes into `buffer`; raises platform::FileReadError on a short read.
  void Read(void* buffer, std::size_t count);
  // Writes exactly `count` bytes; raises platform::FileWriteError when fewer are written.
  void Write(const void* data, std::size_t count);

  // Closes now, reporting a failed close as a write error (data not stored).
  void Close();

 private:
  std::string path_;  // the system's path
  int fd_ = -1;
  std::int64_t position_ = 0;
};

}  // namespace files
