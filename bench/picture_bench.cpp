// Loading large pictures: a 24-megapixel (6000 x 4000) photo-like picture as baseline and
// progressive JPEG, each with full colour resolution (4:4:4) and as a camera stores it (colour
// at half resolution both ways, 4:2:0), a 72-megapixel (9000 x 8000) camera JPEG, which is over
// the area limit and loaded at half size, and a 24-bit BMP; made once per run with ImageMagick
// in a temporary folder. Each JPEG is also decoded by djpeg to /dev/null in the same run, the
// floor that a load is compared with. The peak counters give the highest resident memory during
// a load above what the process held before it, in MB and per byte of the loaded image.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/PictureFiles.h"
#include "bench/support/ProcessStatus.h"
#include "platform/picture/Picture.h"
#include "platform/text/Sjis.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::ResetPeak;
using benchsupport::Run;
using benchsupport::StatusBytes;

class Pictures {
 public:
  Pictures() {
    // A smooth gradient with grain: about as costly to decode as a photo.
    const std::string grain = "-compose Multiply -composite -attenuate 0.3 +noise Gaussian -depth 8 ";
    Run("convert -size 6000x4000 gradient:'#c04020'-'#2060e0' \\( -size 6000x4000 "
        "radial-gradient:white-black \\) " + grain + Path("source.ppm"));
    // 9000 x 8000, too large for ImageMagick's default limits: the 24-megapixel rows tiled.
    Run(benchsupport::Tiled72MegapixelPpm(Path("source.ppm")) + " >" + Path("source72.ppm"));
    const std::string q = " -quality 90 ";
    Run("convert " + Path("source.ppm") + q + "-sampling-factor 1x1 " + Path("baseline444.jpg"));
    Run("convert " + Path("source.ppm") + q + "-sampling-factor 1x1 -interlace Plane " + Path("progressive444.jpg"));
    Run("convert " + Path("source.ppm") + q + "-sampling-factor 2x2 " + Path("baseline420.jpg"));
    Run("convert " + Path("source.ppm") + q + "-sampling-factor 2x2 -interlace Plane " + Path("progressive420.jpg"));
    Run("cjpeg -quality 90 -sample 2x2 " + Path("source72.ppm") + " >" + Path("camera72.jpg"));
    Run("convert " + Path("source.ppm") + " -type TrueColor bmp3:" + Path("picture.bmp"));
    std::filesystem::remove(Path("source.ppm"));
    std::filesystem::remove(Path("source72.ppm"));
  }
  std::string Path(const std::string& name) const { return dir_.Path() + name; }

 private:
  testsupport::TempDir dir_;
};

const Pictures& Shared() {
  static const Pictures pictures;
  return pictures;
}

void Load(benchmark::State& state, const char* name) {
  const text::String path = text::FromUtf8(Shared().Path(name));
  double peak = 0, imageBytes = 0;
  for (auto _ : state) {
    const double before = StatusBytes("VmRSS:");
    ResetPeak();
    picture::Picture p = picture::LoadFromFile(path);
    benchmark::DoNotOptimize(p);
    peak = StatusBytes("VmHWM:") - before;
    imageBytes = 4.0 * p.Width() * p.Height();
    state.SetLabel(std::to_string(p.Width()) + "x" + std::to_string(p.Height()));
  }
  state.counters["peak_MB"] = peak / (1 << 20);
  state.counters["peak_per_image"] = peak / imageBytes;
}

// The floor: libjpeg-turbo's own command-line decoder, process start included.
void Djpeg(benchmark::State& state, const char* name, const char* options) {
  benchsupport::DecodeWithDjpeg(state, Shared().Path(name), options);
}

BENCHMARK_CAPTURE(Load, BaselineJpeg444, "baseline444.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Djpeg, BaselineJpeg444, "baseline444.jpg", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, ProgressiveJpeg444, "progressive444.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Djpeg, ProgressiveJpeg444, "progressive444.jpg", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, BaselineJpeg420, "baseline420.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Djpeg, BaselineJpeg420, "baseline420.jpg", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, ProgressiveJpeg420, "progressive420.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Djpeg, ProgressiveJpeg420, "progressive420.jpg", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Camera72MpJpegAtHalfSize, "camera72.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Djpeg, Camera72MpJpegAtHalfSize, "camera72.jpg", "-scale 1/2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Bmp24, "picture.bmp")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
