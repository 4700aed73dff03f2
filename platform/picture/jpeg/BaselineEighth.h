#pragma once
// A baseline JPEG reduced to 1/8, decoded on several threads.
//
// At 1/8 every 8x8 block becomes one pixel that only the block's first (DC) coefficient
// decides, so the other codes of a block need only be walked over. The codes of a scan follow
// one another with no mark between blocks, so the scan is cut into pieces at any byte and each
// piece is walked on a thread of its own from a guessed start. A walk from a wrong start falls
// into step with the right one after a few blocks (the codes find their own boundaries again),
// after which both see the same blocks; the right start of each piece is the end of the piece
// before it, and from there only the blocks up to where the right walk meets the guessed one
// are walked again. A scan with restart markers needs no guess: each interval between them starts
// afresh at a byte of its own, and the pieces are runs of whole intervals.
#include <QImage>

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture::detail {

// Whether DecodeEighth takes the picture whose header `info` has read and which is set to be
// decoded at 1/8: one scan of all its components, Huffman coded at 8 bits, grey or YCbCr with
// colour at full resolution or at half across, down or both (4:2:2, 4:4:0, 4:2:0), its tables
// all given.
bool TakesEighth(const jpeg_decompress_struct& info);

// The picture at 1/8, exactly as libjpeg decodes it, from the `size` bytes of `data` that follow
// the scan's header (up to the end marker, or further), cut into `pieces` (0: as many as the
// size of the data and the machine suit). Null unless the data is whole, well-coded blocks that
// end where the picture's end marker begins; libjpeg then decodes it, to the picture or to the
// reason it refuses.
QImage DecodeEighth(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, int pieces);

}  // namespace picture::detail
