/*
 * Renders one input twice, with small heap blocks filled first with 0x00 and then with 0xFF, and
 * aborts when the runs disagree. Each run ends in an Outcome holding either an image or the reason
 * of a PictureError. Check compares the two outcomes before it tests the first image against the
 * limits, the pixel format and the second image.
 */
#include "fuzz/metafile/MetafileFuzz.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/support/HeapFill.h"
#include "platform/error/Error.h"
#include "platform/picture/metafile/Budget.h"

// fontconfig keeps the patterns of the fonts that Qt looks up where the leak checker cannot
// follow them; those are the library's, not the renderer's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzzmetafile {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "metafile renderer: %s\n", what);
  std::abort();
}

struct Outcome {
  std::optional<QImage> image;
  std::string reason;
};

Outcome RenderWith(unsigned char fill, Render render, const std::uint8_t* data, std::size_t size) {
  Outcome out;
  fuzzsupport::WithHeapFilled(fill, [&] {
    try {
      out.image = render(data, size);
    } catch (const platform::PictureError& e) {
      out.reason = e.Message();
    }
  });
  return out;
}

}  // namespace

void StartApplication(int* argc, char*** argv) {
  // The final 0 keeps a platform already set in the environment; the variable must be set before
  // the constructor below, which reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
}

void Check(const std::uint8_t* data, std::size_t size, Render render) {
  const Outcome first = RenderWith(0x00, render, data, size);
  const Outcome second = RenderWith(0xFF, render, data, size);
  if (first.image.has_value() != second.image.has_value())
    Fail("the outcome depends on uninitialised memory");
  if (!first.image) {
    if (first.reason.empty()) Fail("a refusal without a reason");
    return;
  }
  // Both images exist from here on, as the has_value test above lets only matching outcomes
  // through.
  const QImage& image = *first.image;
  if (image.isNull() || !picture::metafile::FitsLimits(image.width(), image.height()))
    Fail("a canvas past the limits");
  if (image.format() != QImage::Format_ARGB32_Premultiplied) Fail("a canvas in another format");
  if (image != *second.image) Fail("pixels that depend on uninitialised memory");
}

}  // namespace fuzzmetafile
