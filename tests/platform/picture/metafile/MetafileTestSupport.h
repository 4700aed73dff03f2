/*
 * Loads fixture bytes, renders them through the WMF or EMF renderer, and compares boxes of the
 * resulting image with expected colours. A test reads a file, picks the renderer from the file
 * name or passes the choice itself, and hands the image to the check with one probe at a time. The
 * probe's box must lie inside the image, because pixels are read without a bounds check.
 */
#pragma once
// Fixture files, rendering by extension, and the pixel probes that the tests check.
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/picture/metafile/Metafile.h"
#include "tests/platform/picture/metafile/MetafileBytes.h"
#include "tests/support/TempDir.h"

namespace metafiletest {

inline Bytes Fixture(std::string_view name) {
  return FromString(testsupport::ReadAll(
      std::string(BYTETUNE_SOURCE_DIR "/tests/platform/picture/metafile/fixtures/") +
      std::string(name)));
}

inline QImage Render(const Bytes& bytes, bool wmf) {
  return wmf ? picture::metafile::RenderWmf(bytes.data(), bytes.size())
             : picture::metafile::RenderEmf(bytes.data(), bytes.size());
}

inline bool IsWmf(std::string_view name) { return name.ends_with(".wmf"); }

// What a box of pixels must show.
struct Probe {
  enum Kind { kAll, kSome, kTransparent } kind;
  QRect box;
  QRgb color = 0;  // for kAll (every pixel) and kSome (at least one pixel)
};

// The box reaches one pixel to each side: All(35, 25, c) covers x 34 to 36 and y 24 to 26, so a
// point must lie well inside a shape, away from its edges.
inline Probe All(int x, int y, QRgb c) { return {Probe::kAll, QRect(x - 1, y - 1, 3, 3), c}; }
inline Probe Some(QRect box, QRgb c) { return {Probe::kSome, box, c}; }
inline Probe Clear(int x, int y) { return {Probe::kTransparent, QRect(x - 1, y - 1, 3, 3)}; }
inline Probe Clear(QRect box) { return {Probe::kTransparent, box}; }

inline void Check(const QImage& image, const Probe& p) {
  int matching = 0;
  // QRect's bottom() and right() are the last row and column inside the box, hence <= in both
  // loops.
  for (int y = p.box.top(); y <= p.box.bottom(); ++y)
    for (int x = p.box.left(); x <= p.box.right(); ++x) {
      const QRgb px = image.pixel(x, y);
      // A colour matches only where the pixel is fully opaque; the probe's own alpha is ignored,
      // so colours can be written as 0xRRGGBB.
      const bool match = p.kind == Probe::kTransparent ? qAlpha(px) == 0
                                                       : qAlpha(px) == 255 && (px & 0xFFFFFF) == (p.color & 0xFFFFFF);
      if (match) ++matching;
    }
  const int all = p.box.width() * p.box.height();
  const bool ok = p.kind == Probe::kSome ? matching > 0 : matching == all;
  const char* what = p.kind == Probe::kSome ? "some pixel" : "every pixel";
  EXPECT_TRUE(ok) << what << " of the box at (" << p.box.x() << "," << p.box.y() << ") "
                  << p.box.width() << "x" << p.box.height() << " should be "
                  << (p.kind == Probe::kTransparent ? QString("transparent")
                                                    : QString::number(p.color & 0xFFFFFF, 16))
                         .toStdString()
                  << ": " << matching << " of " << all << " are; the centre is "
                  << QString::number(image.pixel(p.box.center()), 16).toStdString();
}

}  // namespace metafiletest
