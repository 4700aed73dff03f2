#pragma once
// A progressive JPEG reduced to 1/8, its scans decoded side by side on threads.
//
// A progressive file codes its blocks in several scans, each a pass over the picture with a band
// of the coefficients or one more bit of them. At 1/8 a block needs only its DC coefficient (and
// a few more for 4:2:0 colour), yet every scan must be read to find what libjpeg would refuse;
// of the other coefficients only whether each is zero matters, since that decides how a later
// scan's codes read. Each scan starts at a byte of its own, so each is decoded on a thread of its
// own: a scan that codes new coefficients needs nothing of the others, and a scan that refines
// coefficients follows the scans that coded them, row by row.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture::detail {

// The most that the loader lets libjpeg do for a progressive picture; a file that needs more is
// left to libjpeg, which refuses it.
struct ProgressiveLimits {
  int scans;
  std::int64_t scanBlocks;  // the blocks of all scans together
  std::int64_t memory;      // libjpeg's working memory, which holds every coefficient
};

// Whether DecodeProgressiveEighth takes the picture whose header `info` has read and which is set
// to be decoded at 1/8: progressive, Huffman coded at 8 bits, grey or YCbCr with colour at full
// resolution or at half across, down or both (4:2:2, 4:4:0, 4:2:0), without restart markers.
bool TakesProgressiveEighth(const jpeg_decompress_struct& info);

// The picture at 1/8, exactly as libjpeg decodes it, from the `size` bytes of `data` that follow
// the first scan's header (up to the end marker, or further), on `threads` threads (0: as many
// as the scans and the machine suit). Null unless every scan is whole, well-coded blocks in a
// progression that codes every coefficient to its last bit, and the end marker follows the last
// one; libjpeg then decodes it, to the picture or to the reason it refuses.
QImage DecodeProgressiveEighth(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size,
                               int threads, const ProgressiveLimits& limits);

}  // namespace picture::detail
