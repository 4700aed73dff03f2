#pragma once
// The decode of a JPEG at 1/8 on threads: the one entry point of BaselineEighth.h and
// ProgressiveEighth.h for the decode through libjpeg (Libjpeg.cpp), which hands it the
// decompressor after jpeg_read_header, its Huffman and quantization tables parsed. Used only
// with the libjpeg-turbo versions whose pixels it reproduces, and only where it is faster than
// libjpeg alone; otherwise, and wherever it declines a file, libjpeg decodes the picture.
#include <QImage>

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "platform/picture/jpeg/ProgressiveEighth.h"

namespace picture::detail {

// Whether the libjpeg that the program is built with is one whose decode at 1/8 the decode on
// threads reproduces (checked when the build is configured: cmake/JpegTurboVersion.cmake).
bool ThreadsReproduceLibjpeg();

// Whether the decode on threads beats libjpeg alone for the picture whose header `info` has read
// (one that the decode on threads takes) on `cores` cores.
bool FasterOnThreads(const jpeg_decompress_struct& info, unsigned cores);

// Whether the picture whose header `info` has read, set to be decoded at 1/8, is decoded on
// `threads` threads: -1 never; 0 as many as suit the data and the cores that the process may
// use, where that is faster than libjpeg alone; more, that many (to compare and to test).
bool DecodesOnThreads(const jpeg_decompress_struct& info, int threads);

// The picture at 1/8, exactly as libjpeg decodes it, from the `size` bytes of `data` that follow
// the first scan's header, up to the end marker (see BaselineEighth.h, ProgressiveEighth.h). Null
// where the decode on threads leaves the picture to libjpeg.
QImage DecodeOnThreads(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, int threads,
                       const ProgressiveLimits& limits);

}  // namespace picture::detail
