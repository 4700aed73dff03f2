#pragma once
// A decoded picture in memory, loaded from a file by its extension. Shared and immutable:
// copying a Picture copies a reference.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/Sjis.h"

namespace picture {

class Picture {
 public:
  Picture();
  int Width() const;
  int Height() const;
  bool Empty() const;
  // The colour of one pixel as 0xRRGGBB; 0 outside the picture.
  std::uint32_t Pixel(int x, int y) const;

  struct Impl;  // defined in PictureQt.h for the rest of the platform layer
  explicit Picture(std::shared_ptr<const Impl> impl);
  const Impl* impl() const { return impl_.get(); }

 private:
  std::shared_ptr<const Impl> impl_;
};

// True when `extension`, as text::Extension gives it, names a format that the loader reads:
// .BMP, .ICO, .JPG, .JPEG, .EMF, .WMF.
bool ReadsExtension(std::string_view extension);

// Loads the picture at the system path `path` by its file name's extension, read from the
// path's CP932 text by text::Extension, the rule by which the program picks a file's view. A
// JPEG is turned upright by its Exif orientation, and one of more than 64 Mi pixels is decoded
// at 1/2, 1/4 or 1/8 of its size. Damaged, foreign or over-large data
// (more than 65,535 pixels a side or 64 Mi pixels in all) raises platform::PictureError naming
// the file; a file that cannot be opened or read raises platform::FileOpenError / FileReadError.
Picture LoadFromFile(const std::string& path);

// As LoadFromFile, for a view that fits the picture into a box of boxWidth x boxHeight pixels
// (0 x 0: shown at its own size). A JPEG larger than the fitted size is first decoded only as
// far as it still covers it, and decoded at its own size on a worker thread, for a view that
// shows it so; the size that the picture reports is always its own.
Picture LoadForView(const std::string& path, int boxWidth, int boxHeight);

// Saves the picture as a 24-bit Windows BMP file, replacing an earlier file only once the new
// one is complete. Raises platform::FileOpenError / FileWriteError; an empty picture, or one
// too large for the format, raises platform::PictureError.
void SaveBmp(const Picture& picture, const text::String& path);

}  // namespace picture
