#pragma once
// Standard input as a FILE, and the outputs written as they stand: standard output, a named
// pipe or a device.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/files/FileStream.h"

namespace render {

// The folder for temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolder();

// A file of the tool's own in the temporary folder that has no name from the moment it is
// made: it is removed at once and reached through its descriptor (Path() is its /proc/self/fd
// path, for what reads or writes by name), so that nothing is left behind however the run
// ends, also when it is killed. Raises RenderFailure led by `lead`, which says what it holds.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& lead);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  // Appends all the bytes. Raises RenderFailure.
  void Write(const void* data, std::size_t size);

 private:
  friend class StreamOutput;
  int fd_ = -1;
  std::string lead_, path_;
};

// Standard input read to its end into a scratch file (the sampling needs the size and reads
// twice). Raises RenderFailure.
class StandardInputCopy : public ScratchFile {
 public:
  StandardInputCopy();
};

// Where an output is written as it stands, as a Unix tool writes it, rather than replaced by a
// new file: standard output ("-"), or a named pipe or device at the path (`-o >(cat)`,
// /dev/null), links followed. Each write goes through in full or raises RenderFailure.
class StreamOutput {
 public:
  static bool At(const std::string& path);

  // Opens the stream at `path`; a pipe waits here for its reader.
  explicit StreamOutput(const std::string& path);
  void Write(const void* data, std::size_t size);
  // Writes all of `file` from its start.
  void Write(const ScratchFile& file);
  // Closes a named pipe or device, reporting a failed close.
  void Close();

 private:
  std::string path_;
  std::unique_ptr<files::FileStream> file_;  // none for standard output
};

// True when standard output is a terminal.
bool StandardOutputIsTerminal();

}  // namespace render
