/*
 * Builds and runs shell commands for picture work; paths are pasted in unquoted, so they must hold
 * no spaces.
 */
#include "bench/support/PictureFiles.h"

#include <cstdlib>
#include <stdexcept>

namespace benchsupport {

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Tiled72MegapixelPpm(const std::string& source) {
  // A source row is 6000 * 3 = 18000 bytes; adding its own first 9000 makes 27000, or 9000 pixels,
  // and the 4000 rows twice make 8000.
  return "python3 -c \"import sys; d = open(sys.argv[1], 'rb').read(); p = d[d.index(b'255\\\\n') + 4:]; "
         "r = [p[i * 18000:(i + 1) * 18000] for i in range(4000)]; "
         "sys.stdout.buffer.write(b'P6 9000 8000 255\\\\n' + b''.join(x + x[:9000] for x in r + r))\" " +
         source;
}

void DecodeWithDjpeg(benchmark::State& state, const std::string& path, const std::string& options) {
  const std::string command = "djpeg " + options + " " + path + " >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("djpeg failed");
}

}  // namespace benchsupport
