#include "platform/picture/JpegOnThreads.h"

namespace picture::detail {

// Measured with `bench_picture --benchmark_filter=^Fit`, fitted into a 640 x 360 view, against
// libjpeg alone in the same run (24-megapixel photos, a 5120 x 2880 wallpaper, a detailed
// 24-megapixel photo of 20 MB; quality 90):
// - A progressive picture: libjpeg decodes every coefficient of every scan, the threads only the
//   DC ones and whether the others are zero. Faster on every count of cores, from one on
//   (1.15 to 1.7 times on one, 1.4 to 3.7 times on all fifteen).
// - A baseline picture must have all its codes walked either way, and the walk in guessed pieces
//   costs 1.4 (colour at full resolution) to 1.8 times (4:2:0) libjpeg's work on one core. With
//   colour at full resolution (or grey, or at half one way only, which costs as little), four
//   cores win (1.3 to 1.4 times) where two lose (0.75 to 0.85). With 4:2:0 colour, whose blocks
//   also keep 25 coefficients for the reduced transform, four cores are no faster (0.8 to 1.2
//   times), eight win.
bool FasterOnThreads(const jpeg_decompress_struct& info, unsigned cores) {
  if (info.progressive_mode) return true;
  const bool reducedColour = info.num_components == 3 && info.comp_info[0].h_samp_factor == 2 &&
                             info.comp_info[0].v_samp_factor == 2;
  return cores >= (reducedColour ? 8u : 4u);
}

}  // namespace picture::detail
