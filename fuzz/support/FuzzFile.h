#pragma once
// A file on disk holding the fuzzer's input, for code that reads a path. It lives in a folder of
// this process (on /dev/shm where there is one, so that no disk is worn), which is removed when
// the process ends normally.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/Sjis.h"

namespace fuzzsupport {

// The folder of this process, created on first use, with a trailing "/".
const std::string& ScratchFolder();

// Replaces the file `name` in the scratch folder with `bytes`, then extends it with `zeros`
// zero bytes (a hole, which costs no space). Returns its path.
text::String WriteScratchFile(const std::string& name, const std::uint8_t* bytes, std::size_t size,
                              std::size_t zeros = 0);

// The whole file `name` of the scratch folder.
std::vector<std::uint8_t> ReadScratchFile(const std::string& name);

}  // namespace fuzzsupport
