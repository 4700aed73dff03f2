#include "platform/picture/jpeg/EighthOnThreads.h"

#include "platform/picture/jpeg/BaselineEighth.h"
#include "platform/picture/jpeg/EighthBlocks.h"

namespace picture::detail {

bool ThreadsReproduceLibjpeg() {
#ifdef BYTETUNE_JPEG_EIGHTH_MATCHES
  return true;
#else
  return false;
#endif
}

// Measured with `bench_picture --benchmark_filter=^Fit` (fitted into a 640 x 360 view, against
// libjpeg alone in the same run: 24-megapixel photos, a 5120 x 2880 wallpaper, a detailed
// 24-megapixel photo of 20 MB; quality 90), in five runs on a machine of 15 cores shared with
// other work (a load of 8 to 23). The figures are libjpeg's time over the threads' time:
// - A progressive picture: libjpeg decodes every coefficient of every scan, the threads only the
//   DC ones and whether the others are zero. Faster on every count of cores, from one on: 1.15 to
//   1.8 on one core, 1.4 to 2.7 on two, 1.3 to 4.2 on all.
// - A baseline picture must have all its codes walked either way, and the walk in guessed pieces
//   does more of that work: 0.7 on one core with colour at full resolution, 0.6 with 4:2:0
//   colour, whose blocks also keep 25 coefficients for the reduced transform. Colour at full
//   resolution (taken for grey and for colour at half one way too, whose blocks keep no more
//   coefficients; those were not measured): 0.75 to 1.3 on two
//   cores, the more the machine's other work the less; 1.1 to 1.9 on four; 1.7 to 2.2 on eight.
//   4:2:0 colour: 0.6 to 1.0 on two; 0.8 to 1.7 on four, about even under load; 1.5 to 2.4 on
//   eight (one run 0.8 for the detailed photo); 1.1 to 3.1 on all.
// So a progressive picture always goes to the threads, a baseline one from four cores on, from
// eight with 4:2:0 colour.
bool FasterOnThreads(const jpeg_decompress_struct& info, unsigned cores) {
  if (info.progressive_mode) return true;
  const bool reducedColour = info.num_components == 3 && info.comp_info[0].h_samp_factor == 2 &&
                             info.comp_info[0].v_samp_factor == 2;
  return cores >= (reducedColour ? 8u : 4u);
}

bool DecodesOnThreads(const jpeg_decompress_struct& info, int threads) {
  return threads >= 0 && ThreadsReproduceLibjpeg() && (TakesEighth(info) || TakesProgressiveEighth(info)) &&
         (threads > 0 || FasterOnThreads(info, eighth::Cores()));
}

QImage DecodeOnThreads(const jpeg_decompress_struct& info, const unsigned char* data, std::size_t size, int threads,
                       const ProgressiveLimits& limits) {
  return info.progressive_mode ? DecodeProgressiveEighth(info, data, size, threads, limits)
                               : DecodeEighth(info, data, size, threads);
}

}  // namespace picture::detail
