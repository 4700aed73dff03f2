#pragma once
// Large pictures made with the system's image tools, and the tools' own decoder as the floor
// that the program's loads are compared with.
#include <benchmark/benchmark.h>

#include <string>

namespace benchsupport {

// Runs a shell command; throws std::runtime_error naming it when it fails.
void Run(const std::string& command);

// The command that writes to its standard output a 9000 x 8000 PPM made of the rows of the
// 6000 x 4000 PPM `source` tiled, since ImageMagick's default limits refuse a picture that
// large.
std::string Tiled72MegapixelPpm(const std::string& source);

// Times djpeg with `options` decoding `path` to /dev/null, process start included.
void DecodeWithDjpeg(benchmark::State& state, const std::string& path, const std::string& options);

}  // namespace benchsupport
