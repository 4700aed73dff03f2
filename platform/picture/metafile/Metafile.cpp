/*
 * Refuses EMF and WMF input alike by throwing platform::PictureError without looking at the bytes
 * or their size.
 */
#include "platform/picture/metafile/Metafile.h"

#include "platform/error/Error.h"

namespace picture::metafile {

QImage RenderEmf(const unsigned char*, std::size_t) {
  throw platform::PictureError("EMF picture cannot be rendered yet");
}

QImage RenderWmf(const unsigned char*, std::size_t) {
  throw platform::PictureError("WMF picture cannot be rendered yet");
}

}  // namespace picture::metafile
