/*
 * Makes benchmark inputs from the caller's generator, so the same seed and order of calls give the
 * same bytes.
 */
#include "bench/support/BenchFiles.h"

namespace benchsupport {

std::string RandomBytes(std::size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  // The cast keeps the low 8 bits of each draw.
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

std::string RandomOrSparseFile(const testsupport::TempDir& dir, const std::string& name, std::int64_t size,
                               std::mt19937& random) {
  if (size <= 1'000'000) return dir.Write(name, RandomBytes(static_cast<std::size_t>(size), random));
  return dir.Sparse(name, size);
}

}  // namespace benchsupport
