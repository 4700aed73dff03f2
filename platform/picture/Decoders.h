#pragma once
// The decoders behind LoadFromFile, one per file format. Each takes the whole file in memory
// (borrowed) and raises platform::PictureError with the reason when the data is damaged, foreign
// or past the loader's limits; the caller adds the file's name.
#include <QImage>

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
// The JPEG from the stream's position to its end, read in pieces. Raises the file layer's
// errors as well.
QImage DecodeJpeg(files::FileStream& file);
QImage DecodePng(Bytes file);  // the large entries of icons

}  // namespace picture::detail
