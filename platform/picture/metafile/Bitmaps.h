#pragma once
// The bitmaps inside metafile records. Their header and rows lie at offsets that the record
// gives; they are decoded by the picture loader's own bitmap decoder, with the bitmap limits
// and the file's bitmap budget applied first.
#include <QImage>

#include <optional>

#include "platform/picture/metafile/Budget.h"
#include "platform/picture/metafile/Reader.h"

namespace picture::metafile {

struct Dib {
  QImage image;  // top row first; opaque unless decoded with keepAlpha
  bool bottomUp = true;
  int fullHeight = 0;  // the header's height; `image` has fewer rows for a band of scans
};

struct DibOptions {
  bool keepAlpha = false;  // take a 32-bit bitmap's fourth byte as alpha (blending records)
  int rows = -1;           // decode only this many rows (a band of scans); -1: all
};

// `info` holds the header and colour table, `bits` the rows. Broken or over-large bitmaps raise
// platform::PictureError; nullopt for what is not drawn: JPEG and PNG payloads, colour tables
// of palette indices.
std::optional<Dib> DecodeDib(const Reader& info, const Reader& bits, bool paletteIndices,
                             Budget& budget, DibOptions options = {});

// A packed bitmap: header, colour table and rows one after the other.
std::optional<Dib> DecodePackedDib(const Reader& packed, bool paletteIndices, Budget& budget);

}  // namespace picture::metafile
