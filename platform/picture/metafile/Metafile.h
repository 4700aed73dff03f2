#pragma once
// Renders Windows metafiles into a bitmap at their natural size. Records that are not known are
// skipped; a file whose structure is broken, or that passes the renderer's limits, raises
// platform::PictureError. The image is premultiplied ARGB32; what the metafile does not paint
// stays transparent, as a metafile drawn over a window leaves the window's background.
#include <QImage>

#include <cstddef>

namespace picture::metafile {

// Enhanced metafile: its frame rectangle at the screen's resolution.
QImage RenderEmf(const unsigned char* data, std::size_t size);

// Windows metafile, with or without the placeable header: the header's bounds and units per
// inch, else the window extent.
QImage RenderWmf(const unsigned char* data, std::size_t size);

}  // namespace picture::metafile
