/*
 * Makes a uniquely named folder under the system's temporary directory, deletes it together with
 * the object, and supplies the plain file helpers that tests use with it. The constructor leaves a
 * trailing slash on the path, so members and callers get a full name by appending. Writing
 * truncates first, so a repeated name replaces the earlier file.
 */
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and the pattern then
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "bytetune-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable so they can be removed.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  // The iterator yields what lies inside, so the folder itself is handled apart; removing an entry
  // needs write permission on the folder that holds it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string full = path_ + std::string(name);
  WriteFile(full, bytes);
  return full;
}

std::string TempDir::Sparse(std::string_view name, std::int64_t size) const {
  std::string full = path_ + std::string(name);
  // ftruncate extends the empty file without writing data: it reads as zeros, and a huge size
  // takes hardly any disk space where the filesystem supports holes.
  int fd = open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, size) != 0) throw std::runtime_error("cannot make " + full);
  close(fd);
  return full;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no specified order, so sorting makes the result comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // For an empty file this insertion sets failbit on s, but str() still returns the empty string.
  s << in.rdbuf();
  return s.str();
}

}  // namespace testsupport
