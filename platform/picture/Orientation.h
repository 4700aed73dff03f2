#pragma once
// The orientation that a camera records in a JPEG's Exif block: how the stored pixels must be
// turned or mirrored to show the picture upright.
#include <QImage>

#include <cstddef>

namespace picture::detail {

// The orientation tag (1 to 8) of the Exif block in `app1`, an APP1 marker's body starting
// with "Exif\0\0"; 1 (as stored) when the block is foreign, damaged or has no valid tag.
int ExifOrientation(const unsigned char* app1, std::size_t size);

// The picture turned upright from `orientation` (1 to 8); its width and height swap for 5 to 8.
// Raises platform::PictureError when the memory for the turned copy cannot be had.
QImage Orient(QImage image, int orientation);

}  // namespace picture::detail
