// Regression tests of the metafile renderer for what the fuzz targets found, through the
// picture loader as the program uses it.
#include <gtest/gtest.h>

#include <string>

#include "platform/picture/Picture.h"
#include "tests/platform/picture/metafile/MetafileBytes.h"
#include "tests/support/TempDir.h"

namespace {

using metafiletest::Bytes;
using metafiletest::EmfRecord;

// Regression test: a font turned by the most negative escapement was negated as an int, which
// overflows (the sanitizer build stops there).
TEST(MetafileRegression, FontTurnedByTheMostNegativeEscapement) {
  Bytes face;
  for (char c : std::string("IPAGothic")) metafiletest::Put16(face, std::uint32_t(c));
  face.resize(64 + 228, 0);
  Bytes chars;
  metafiletest::Put16(chars, u'A');
  metafiletest::Put16(chars, 0);
  const Bytes emf = metafiletest::Emf(
      64, 64,
      {EmfRecord(82, {1, std::uint32_t(-20), 0, 0x80000000u, 0, 400, 0, 0}, face),  // font 1
       EmfRecord(37, {1}),                                                             // selected
       EmfRecord(84, {0, 0, 0, 0, 1, 0, 0, 10, 40, 1, 76, 0, 0, 0, 0, 0, 0}, chars)});
  testsupport::TempDir dir;
  const std::string path = dir.Write("turned.emf", std::string(emf.begin(), emf.end()));
  const picture::Picture p = picture::LoadFromFile(text::FromUtf8(path));
  EXPECT_EQ(p.Width(), 64);
  EXPECT_EQ(p.Height(), 64);
}

}  // namespace
