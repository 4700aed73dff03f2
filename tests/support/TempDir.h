#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, UTF-8, with a trailing "/".
  const std::string& Path() const { return path_; }
  // Writes `bytes` to Path() + name and returns the full path (UTF-8).
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Makes a sparse file of `size` bytes.
  std::string Sparse(std::string_view name, std::int64_t size) const;

 private:
  std::string path_;
};

// The names of the entries in the folder (UTF-8, with a trailing "/"), sorted: what a test
// expects to find there and nothing else, temporary files included.
std::vector<std::string> NamesIn(const std::string& dir);

// Writes `bytes` as the whole file (UTF-8 path); throws std::runtime_error when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);

// The whole file as bytes (UTF-8 path); throws std::runtime_error when it cannot be read.
std::string ReadAll(const std::string& path);

}  // namespace testsupport
