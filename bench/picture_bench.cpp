// Loading large pictures: a 24-megapixel (6000 x 4000) photo-like picture as baseline and
// progressive JPEG, each with full colour resolution (4:4:4) and as a camera stores it (colour
// at half resolution both ways, 4:2:0), a 72-megapixel (9000 x 8000) camera JPEG, which is over
// the area limit and loaded at half size, and a 24-bit BMP; made once per run with ImageMagick
// in a temporary folder. Each JPEG is also decoded by djpeg to /dev/null in the same run, the
// floor that a load is compared with. The peak counters give the highest resident memory during
// a load above what the process held before it, in MB and per byte of the loaded image.
//
// The photo fitted into a view small enough that it is decoded at 1/8, on 1, 2, 4 and all the
// machine's cores (the process held to that many): by libjpeg alone (the peer), by the decode
// on threads, and the way the loader chooses. The files: the 24-megapixel photo as baseline
// 4:2:0 and 4:4:4 and as progressive 4:2:0 and 4:4:4, a 5120 x 2880 wallpaper the same ways,
// and a detailed 24-megapixel photo (strong grain, quality 90, about 20 MB) as baseline 4:2:0.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <filesystem>
#include <string>
#include <thread>

#include "bench/support/PictureFiles.h"
#include "bench/support/ProcessStatus.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Picture.h"
#include "platform/text/Sjis.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::ResetPeak;
using benchsupport::Run;
using benchsupport::StatusBytes;

// Writes to `path` a PPM of `size` (as ImageMagick gives sizes): a smooth gradient with grain,
// about as costly to decode as a photo; the more `grain`, the more detail (0.3 for a photo).
void MakePhoto(const std::string& size, const std::string& grain, const std::string& path) {
  Run("convert -size " + size + " gradient:'#c04020'-'#2060e0' \\( -size " + size +
      " radial-gradient:white-black \\) -compose Multiply -composite -attenuate " + grain +
      " +noise Gaussian -depth 8 " + path);
}

// Files made once per run in a temporary folder.
class MadeFiles {
 public:
  std::string Path(const std::string& name) const { return dir_.Path() + name; }

 private:
  testsupport::TempDir dir_;
};

class Pictures : public MadeFiles {
 public:
  Pictures() {
    MakePhoto("6000x4000", "0.3", Path("source.ppm"));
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

// The files decoded at 1/8, made only when those benchmarks run.
class FittedPhotos : public MadeFiles {
 public:
  FittedPhotos() {
    MakePhoto("6000x4000", "0.3", Path("photo.ppm"));
    MakePhoto("5120x2880", "0.3", Path("wallpaper.ppm"));
    MakePhoto("6000x4000", "5", Path("detailed.ppm"));
    for (const std::string picture : {"photo", "wallpaper"}) {
      const std::string in = Path(picture + ".ppm");
      Run("cjpeg -quality 90 -sample 2x2 " + in + " >" + Path(picture + "-420.jpg"));
      Run("cjpeg -quality 90 -sample 1x1 " + in + " >" + Path(picture + "-444.jpg"));
      Run("cjpeg -quality 90 -sample 2x2 -progressive " + in + " >" + Path(picture + "-progressive420.jpg"));
      Run("cjpeg -quality 90 -sample 1x1 -progressive " + in + " >" + Path(picture + "-progressive444.jpg"));
      std::filesystem::remove(in);
    }
    Run("cjpeg -quality 90 -sample 2x2 " + Path("detailed.ppm") + " >" + Path("detailed-420.jpg"));
    std::filesystem::remove(Path("detailed.ppm"));
  }
};

const FittedPhotos& Fitted() {
  static const FittedPhotos photos;
  return photos;
}

// Holds this thread, and the threads it starts, to the first `cores` of the cores it may use,
// until destroyed.
class OnCores {
 public:
  explicit OnCores(int cores) {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &held);
        ++taken;
      }
    sched_setaffinity(0, sizeof held, &held);
  }
  ~OnCores() { sched_setaffinity(0, sizeof before_, &before_); }
  OnCores(const OnCores&) = delete;
  OnCores& operator=(const OnCores&) = delete;

 private:
  cpu_set_t before_;
};

// How the picture at 1/8 is decoded: the `eighthThreads` of JpegOptions.
enum Way { kLibjpegAlone = -1, kChosen = 0, kOnThreads = 1 };

// The file fitted into a 640 x 360 view, decoded at 1/8 on state.range(0) cores.
void Fit(benchmark::State& state, const char* name, Way way) {
  const auto cores = static_cast<int>(state.range(0));
  const std::string path = Fitted().Path(name);
  const OnCores held(cores);
  picture::detail::JpegOptions options;
  options.boxWidth = 640;
  options.boxHeight = 360;
  options.eighthThreads = way == kOnThreads ? cores : way;
  for (auto _ : state) {
    files::FileStream file(path, files::FileStream::Mode::Read);
    QImage image = picture::detail::DecodeJpeg(file, options);
    benchmark::DoNotOptimize(image);
    state.SetLabel(std::to_string(image.width()) + "x" + std::to_string(image.height()) + ", " +
                   std::to_string(std::filesystem::file_size(path) / 1000) + " kB");
  }
}

void FitCores(benchmark::internal::Benchmark* b) {
  const int all = static_cast<int>(std::thread::hardware_concurrency());
  for (const int cores : {1, 2, 4, 8})
    if (cores < all) b->Arg(cores);
  b->Arg(all);
  b->ArgName("cores")->Unit(benchmark::kMillisecond)->UseRealTime();
}

#define BYTETUNE_FIT(file, label)                                                       \
  BENCHMARK_CAPTURE(Fit, label##_Libjpeg, file, kLibjpegAlone)->Apply(FitCores);        \
  BENCHMARK_CAPTURE(Fit, label##_OnThreads, file, kOnThreads)->Apply(FitCores);         \
  BENCHMARK_CAPTURE(Fit, label##_Chosen, file, kChosen)->Apply(FitCores)

BYTETUNE_FIT("photo-420.jpg", FitPhoto420);
BYTETUNE_FIT("photo-444.jpg", FitPhoto444);
BYTETUNE_FIT("photo-progressive420.jpg", FitPhotoProgressive420);
BYTETUNE_FIT("photo-progressive444.jpg", FitPhotoProgressive444);
BYTETUNE_FIT("wallpaper-420.jpg", FitWallpaper420);
BYTETUNE_FIT("wallpaper-444.jpg", FitWallpaper444);
BYTETUNE_FIT("wallpaper-progressive420.jpg", FitWallpaperProgressive420);
BYTETUNE_FIT("wallpaper-progressive444.jpg", FitWallpaperProgressive444);
BYTETUNE_FIT("detailed-420.jpg", FitDetailed420);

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
