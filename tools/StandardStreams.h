#pragma once
// Standard input as a FILE and standard output as a melody's destination.
#include <cstddef>
#include <string>

namespace render {

// The folder for temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolder();

// Standard input read to its end into a new temporary file (the sampling needs the size and
// reads twice), which is removed again when this goes away. Raises RenderFailure.
class StandardInputCopy {
 public:
  StandardInputCopy();
  ~StandardInputCopy();
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writes all the bytes to standard output. Raises RenderFailure.
void WriteStandardOutput(const void* data, std::size_t size);

// True when standard output is a terminal.
bool StandardOutputIsTerminal();

}  // namespace render
