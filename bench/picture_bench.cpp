// Loading large pictures: a 24-megapixel (6000 x 4000) photo-like picture as baseline and
// progressive JPEG and as a 24-bit BMP, made once per run with ImageMagick in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/picture/Picture.h"
#include "platform/text/Sjis.h"

namespace {

class Pictures {
 public:
  Pictures() {
    char pattern[] = "/tmp/bytetune-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    // A smooth gradient with grain: about as costly to decode as a photo.
    Run("convert -size 6000x4000 gradient:'#c04020'-'#2060e0' \\( -size 6000x4000 "
        "radial-gradient:white-black \\) -compose Multiply -composite -attenuate 0.3 +noise Gaussian "
        "-depth 8 " + Path("source.ppm"));
    Run("convert " + Path("source.ppm") + " -quality 90 " + Path("baseline.jpg"));
    Run("convert " + Path("source.ppm") + " -quality 90 -interlace Plane " + Path("progressive.jpg"));
    Run("convert " + Path("source.ppm") + " -type TrueColor bmp3:" + Path("picture.bmp"));
  }
  ~Pictures() { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  static void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  }
  std::string dir_;
};

const Pictures& Shared() {
  static const Pictures pictures;
  return pictures;
}

void Load(benchmark::State& state, const char* name) {
  const text::String path = text::FromUtf8(Shared().Path(name));
  for (auto _ : state) {
    picture::Picture p = picture::LoadFromFile(path);
    benchmark::DoNotOptimize(p);
  }
  state.SetLabel("6000x4000");
}

BENCHMARK_CAPTURE(Load, BaselineJpeg, "baseline.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, ProgressiveJpeg, "progressive.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Bmp24, "picture.bmp")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
