#include <gtest/gtest.h>

#include <string>

#include "platform/error/Error.h"
#include "tests/platform/picture/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace picturetest;

// The largest entry sits between two smaller ones.
TEST(IcoLoad, ShowsTheLargestEntry) {
  ExpectPixels(Load(Fixture("ico-sizes.ico")), 32, 24, [](int x, int y) { return Rich(x / 4, y / 4); });
}

// A palette PNG beside a small bitmap entry; an interlaced 24-bit PNG alone.
TEST(IcoLoad, ShowsAPngEntry) {
  for (const char* file : {"ico-png.ico", "ico-png-interlaced.ico"}) {
    SCOPED_TRACE(file);
    ExpectPixels(Load(Fixture(file)), 256, 256, [](int x, int y) { return Quad(x, y, 256); });
  }
}

// Two entries of one size: the 32-bit one wins over the 8-bit one listed first.
TEST(IcoLoad, AmongEqualSizesShowsTheDeepest) {
  ExpectPixels(Load(Fixture("ico-depths.ico")), 8, 6, Pure);
}

TEST(IcoLoad, AndMaskMakesPixelsTransparent) {
  ExpectPixels(Load(Fixture("ico-andmask.ico")), 8, 6, [](int x, int y) {
    return x == y ? Rich(x, y) & 0x00FFFFFFu : Rich(x, y);
  });
}

// An entry that points past the end of the file is passed over when another can be shown.
TEST(IcoLoad, PassesOverAnEntryOutsideTheFile) {
  std::string icon = testsupport::ReadAll(Fixture("ico-sizes.ico"));
  icon.replace(6 + 16 + 12, 4, U32(0x7FFFFFF0));  // the 32x24 entry's offset
  testsupport::TempDir dir;
  ExpectPixels(Load(dir.Write("partly-broken.ico", icon)), 8, 6, Rich);
}

}  // namespace
