#pragma once
// Whether a picture at 1/8 is decoded on threads (JpegEighth.h, JpegProgressiveEighth.h) or by
// libjpeg alone, where neither is asked for: the one that bench_picture's Fit benchmarks measure
// as faster on the cores that the process may use.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture::detail {

// Whether the libjpeg that the program is built with is one whose decode at 1/8 the decode on
// threads reproduces (checked when the build is configured: cmake/JpegTurboVersion.cmake).
// Where not, every picture is left to libjpeg.
bool ThreadsReproduceLibjpeg();

// Whether the decode on threads beats libjpeg alone for the picture whose header `info` has read
// (one that the decode on threads takes) on `cores` cores.
bool FasterOnThreads(const jpeg_decompress_struct& info, unsigned cores);

}  // namespace picture::detail
