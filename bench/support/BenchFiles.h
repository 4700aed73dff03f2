#pragma once
// The inputs that benchmarks make in their temporary folders (testsupport::TempDir).
#include <cstdint>
#include <random>
#include <string>

#include "tests/support/TempDir.h"

namespace benchsupport {

// `size` bytes drawn from `random`.
std::string RandomBytes(std::size_t size, std::mt19937& random);

// Makes dir.Path() + name, `size` bytes: drawn from `random` up to 1 MB, a sparse file beyond,
// so that the disk's speed does not count. Returns the path; throws std::runtime_error when the
// file cannot be made.
std::string RandomOrSparseFile(const testsupport::TempDir& dir, const std::string& name, std::int64_t size,
                               std::mt19937& random);

}  // namespace benchsupport
