#pragma once
// The decoders behind LoadFromFile, one per file format. Each takes the whole file in memory
// (borrowed) and raises platform::PictureError with the reason when the data is damaged, foreign
// or past the loader's limits; the caller adds the file's name.
#include <QImage>

#include <atomic>

#include "platform/picture/Dib.h"

namespace files {
class FileStream;
}

namespace picture::detail {

QImage DecodeBmp(Bytes file);
// The BMP file from its start, its pixel rows read straight into the image.
QImage DecodeBmp(files::FileStream& file);
QImage DecodeIco(Bytes file);
QImage DecodeJpeg(Bytes file);
// How a JPEG read from a file is decoded.
struct JpegOptions {
  // The box that a view fits the picture into: the decode is reduced as
  // far as the result still covers the fitted size. 0 x 0: the picture at its own size.
  int boxWidth = 0, boxHeight = 0;
  // Set from another thread to stop the decode; it then raises platform::PictureError.
  const std::atomic<bool>* cancel = nullptr;
  // Hold less memory at once at the cost of time: a progressive picture's coefficients are
  // freed before its pixels are made. For the decode at its own size in the background.
  bool holdLess = false;
  // The threads that decode a picture at 1/8 (see jpeg/EighthOnThreads.h): for a baseline
  // picture the pieces that its coded data is cut into, for a progressive one at most one a scan.
  // 0 as suits the data and the machine, and only where the threads are faster; -1 none, libjpeg
  // decodes it alone (to compare with).
  int eighthThreads = 0;
};

// The JPEG from the stream's position to its end, read in pieces. `ownSize`, if given, receives
// the size of the picture when decoded without a box. Raises the file layer's errors as well.
QImage DecodeJpeg(files::FileStream& file, const JpegOptions& options = {}, QSize* ownSize = nullptr);
QImage DecodePng(Bytes file);  // the large entries of icons

}  // namespace picture::detail
