#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include <QImageWriter>

#include <cstdio>

#include <jpeglib.h>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "tests/platform/picture/JpegCoefficients.h"
#include "tests/platform/picture/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace picturetest;
using testsupport::ReadAll;
using testsupport::TempDir;

// The decoder follows the extension, letters folded, the last period of the name only.
TEST(LoadFromFile, ChoosesTheDecoderByExtension) {
  TempDir dir;
  const std::string jpeg = ReadAll(Fixture("jpeg-baseline.jpg"));
  const std::string bmp = ReadAll(Fixture("bmp-rgb24.bmp"));
  const std::string ico = ReadAll(Fixture("ico-depths.ico"));
  // The widths tell the pictures apart: the JPEG is 16 pixels wide, the bitmap and the icon 8.
  EXPECT_EQ(Load(dir.Write("Photo.JpG", jpeg)).width(), 16);
  EXPECT_EQ(Load(dir.Write("photo.jpeg", jpeg)).width(), 16);
  EXPECT_EQ(Load(dir.Write("a.b.BMP", bmp)).width(), 8);
  EXPECT_EQ(Load(dir.Write("icon.Ico", ico)).width(), 8);
  // The period in this folder's name must not lend an extension to the file "data" inside it. The
  // other path ends in .gz, so its .bmp does not count either.
  ASSERT_EQ(mkdir((dir.Path() + "my.bmp").c_str(), 0755), 0);
  for (const std::string& path : {dir.Write("my.bmp/data", bmp), dir.Write("picture.bmp.gz", bmp)})
    EXPECT_THROW(Load(path), platform::PictureError) << path;
}

// The loader is given the system path and picks the decoder by the extension of its CP932
// text, as the view is picked: names whose last character before the period or after it is a
// double-byte one, in UTF-8 and as raw CP932 bytes (ソ is 83 5C, パ is 83 70).
TEST(LoadFromFile, NamesWithDoubleByteCharactersGoToTheDecoderOfTheirExtension) {
  TempDir dir;
  const std::string jpeg = ReadAll(Fixture("jpeg-baseline.jpg"));
  const std::string bmp = ReadAll(Fixture("bmp-rgb24.bmp"));
  const std::string ico = ReadAll(Fixture("ico-depths.ico"));
  ASSERT_EQ(mkdir((dir.Path() + "ソ.bmp").c_str(), 0755), 0);
  struct Case {
    std::string name;
    const std::string& bytes;
    int width;  // 0: refused as no picture
  } const cases[] = {
      {"表.bmp", bmp, 8},
      {"写真ソ.JPG", jpeg, 16},
      {"パ.Ico", ico, 8},
      {"\x83\x5C.bmp", bmp, 8},  // a name that is not UTF-8: the bytes of ソ.bmp
      {"\x83\x70.jpeg", jpeg, 16},
      {"画像.bmpパ", bmp, 0},
      {"ソ.bmp/データ", bmp, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    SCOPED_TRACE(path);
    if (c.width == 0) {
      EXPECT_THROW(picture::LoadFromFile(path), platform::PictureError);
    } else {
      EXPECT_EQ(picture::ToQImage(picture::LoadFromFile(path)).width(), c.width);
    }
  }
}

TEST(LoadFromFile, FileErrorsAreTheFileLayers) {
  TempDir dir;
  EXPECT_THROW(Load(dir.Path() + "missing.bmp"), platform::FileOpenError);
  // A directory exists but is no file to read, and must give the same error as a missing file.
  ASSERT_EQ(mkdir((dir.Path() + "folder.jpg").c_str(), 0755), 0);
  EXPECT_THROW(Load(dir.Path() + "folder.jpg"), platform::FileOpenError);
}

std::string WithoutLast(const char* fixture, std::size_t count) {
  const std::string bytes = ReadAll(Fixture(fixture));
  return bytes.substr(0, bytes.size() - count);
}

// The JPEG cut in the middle of its last scan's coded data.
std::string CutInLastScan(const char* fixture) {
  const std::string jpeg = ReadAll(Fixture(fixture));
  // The last FF DA starts the last scan. Coded data cannot hold this pair by chance, since an FF
  // in it is followed by a zero byte.
  const std::size_t sos = jpeg.rfind("\xFF\xDA");
  // The two bytes after the marker give the header's length, high byte first, counting themselves
  // but not the marker. The coded data starts right after it.
  const std::size_t start = sos + 2 + (static_cast<unsigned char>(jpeg[sos + 2]) << 8 | static_cast<unsigned char>(jpeg[sos + 3]));
  // Halfway between the start of the data and the two-byte end marker: with a start at 600 and
  // 1002 bytes in all, 800 are kept.
  return jpeg.substr(0, (start + jpeg.size() - 2) / 2);
}

// The bitmap cut in the middle of its pixel data.
std::string CutInPixels(const char* fixture) {
  const std::string bmp = ReadAll(Fixture(fixture));
  // The offset of the pixels is stored from byte 10, low byte first. Two of its four bytes are
  // enough for headers shorter than 64 KiB.
  const std::size_t pixels = static_cast<unsigned char>(bmp[10]) | static_cast<unsigned char>(bmp[11]) << 8;
  return bmp.substr(0, (pixels + bmp.size()) / 2);
}

// The entry's bytes, by the icon's directory.
std::string IconEntry(const char* fixture, int index) {
  const std::string icon = ReadAll(Fixture(fixture));
  const auto field = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(icon[at + i]);
    return v;
  };
  // A 6-byte header comes before directory entries of 16 bytes, so entry 1 starts at 22. In an
  // entry, the size of the data is at 8 and its offset at 12.
  const std::size_t entry = 6 + 16 * index;
  return icon.substr(field(entry + 12), field(entry + 8));
}

// The baseline JPEG with its frame header claiming width by height.
std::string JpegClaiming(std::uint16_t width, std::uint16_t height) {
  std::string jpeg = ReadAll(Fixture("jpeg-baseline.jpg"));
  // The marker is followed by two length bytes and one for the precision, so the height is at 5
  // and the width at 7, both high byte first. The coded data stays as it was.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

// An icon of one entry holding `entry`.
std::string IconOf(const std::string& entry) {
  // The directory's own width and height stay zero, so an over-large size can come only from the
  // entry's data. That data starts at 22, after the 6-byte header and one 16-byte entry.
  return U16(0) + U16(1) + U16(1) + std::string(4, '\0') + U16(1) + U16(32) +
         U32(static_cast<std::uint32_t>(entry.size())) + U32(22) + entry;
}

struct Broken {
  const char* name;
  std::string bytes;
  const char* reason;  // part of the message, UTF-8; empty: any picture error
};

// Damaged, foreign and over-large files: a picture error naming the file and the reason, and
// neither a crash nor a large allocation (the claimed sizes are refused before decoding).
TEST(LoadFromFile, BrokenFilesRaiseAPictureErrorWithTheReason) {
  const std::string garbage = "\x13\x37 this is not a picture at all \x00\xFF\xFE";
  const std::string png = IconEntry("ico-png.ico", 1);
  std::string hugePng = png;
  hugePng.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x00\x00\x01", 8));  // 100000 x 1
  std::string manyEntries = ReadAll(Fixture("ico-depths.ico"));
  manyEntries.replace(4, 2, U16(257));
  const Broken cases[] = {
      {"truncated.jpg", CutInLastScan("jpeg-baseline.jpg"), "途中で終わっています"},
      {"no-end-marker.jpg", WithoutLast("jpeg-baseline.jpg", 2), "途中で終わっています"},
      {"truncated-progressive.jpg", CutInLastScan("jpeg-progressive.jpg"), "途中で終わっています"},
      {"huge.jpg", JpegClaiming(65500, 65500), "手間がかかりすぎます"},
      {"garbage.jpg", garbage, "JPEG 形式のデータではありません"},
      {"jpeg-inside.bmp", ReadAll(Fixture("jpeg-baseline.jpg")), "BMP) 形式のデータではありません"},
      {"garbage.bmp", garbage, "BMP) 形式のデータではありません"},
      // 70 bytes claiming 8000 x 8000 at 24 bits: refused for the missing pixel data.
      {"claims-8000.bmp", BmpFile(InfoHeader(8000, 8000, 24, 0), std::string(16, '\0')), "途中で終わっています"},
      {"too-wide.bmp", BmpFile(InfoHeader(65536, 1, 24, 0), std::string(16, '\0')), "大きすぎます"},
      {"too-many-pixels.bmp", BmpFile(InfoHeader(9000, -9000, 8, 1), std::string(4, '\0')), "大きすぎます"},
      {"zero-width.bmp", BmpFile(InfoHeader(0, 4, 24, 0), ""), "0 以下"},
      {"truncated-rows.bmp", CutInPixels("bmp-rgb24.bmp"), "途中で終わっています"},
      {"truncated-rle.bmp", CutInPixels("bmp-rle8.bmp"), "途中で終わっています"},
      {"png-inside.bmp", BmpFile(InfoHeader(1, 1, 0, 5), png), "PNG を埋め込んだ"},
      {"huffman.bmp", BmpFile(InfoHeader(1, 1, 1, 3).replace(0, 4, U32(64)) + std::string(24, '\0'), ""),
       "対応していません"},
      {"zero-bytes.ico", "", "ファイルが空です"},
      {"garbage.ico", garbage, "ICO) 形式のデータではありません"},
      {"no-entries.ico", U16(0) + U16(1) + U16(0), "画像が入っていません"},
      {"many-entries.ico", manyEntries, "多すぎます"},
      {"huge-entry.ico", IconOf(InfoHeader(40000, 80000, 32, 0)), "大きすぎます"},
      {"huge-png-entry.ico", IconOf(hugePng), "大きすぎます"},
      {"truncated-png-entry.ico", IconOf(png.substr(0, 100)), "PNG 画像が壊れています"},
      {"entries-outside.ico", WithoutLast("ico-depths.ico", 300), "ファイルの外"},
      {"garbage.emf", garbage, ""},
      {"garbage.wmf", garbage, ""},
  };
  TempDir dir;
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.bytes);
    try {
      Load(path);
      ADD_FAILURE() << "loaded";
    } catch (const platform::PictureError& e) {
      const std::string message = text::ToUtf8(e.Message());
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

// A side longer than 16,384 pixels is shown when the area is within the limit.
TEST(LoadFromFile, ShowsAPanorama) {
  TempDir dir;
  const int width = 17000, height = 200;
  const std::string palette = U32(0x000000) + U32(0xFFFFFF);
  std::string rows;
  for (int y = 0; y < height; ++y) {  // stored bottom-up; white from x = 16,000 on
    std::string row(static_cast<std::size_t>((width + 31) / 32 * 4), '\0');
    for (int x = 16000; x < width; ++x) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    rows += row;
  }
  const QImage image = Load(dir.Write("panorama.bmp", BmpFile(InfoHeader(width, height, 1, 0) + palette, rows)));
  ASSERT_EQ(image.size(), QSize(width, height));
  EXPECT_EQ(image.pixel(15999, 100), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(16000, 100), qRgb(255, 255, 255));
}

// A view that fits the 9,000 x 8,000 JPEG into 400 x 300 pixels is first given a preview decoded
// at 1/8, which still covers the fitted 337 x 300; the picture keeps its own size (4,500 x 4,000
// after the area limit) and is decoded at that size on a worker. Both, scaled to the fitted
// size, look the same.
TEST(LoadForView, APreviewCoversTheFittedSizeAndLooksLikeTheFullPicture) {
  const picture::Picture p = picture::LoadForView(text::FromUtf8(Fixture("jpeg-72mp.jpg")), 400, 300);
  EXPECT_EQ(p.Width(), 4500);
  EXPECT_EQ(p.Height(), 4000);
  const QSize fitted(337, 300);
  const QImage& preview = picture::ShownImage(p, fitted);
  EXPECT_EQ(preview.size(), QSize(1125, 1000));
  const QImage& full = picture::ToQImage(p);
  ASSERT_EQ(full.size(), QSize(4500, 4000));
  const QImage a = preview.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage b = full.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int worst = 0;
  for (int y = 0; y < fitted.height(); ++y)
    for (int x = 0; x < fitted.width(); ++x) worst = std::max(worst, std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))));
  EXPECT_LE(worst, 4);
  // A view larger than the preview is given the full picture.
  EXPECT_EQ(picture::ShownImage(p, QSize(2000, 1800)).size(), QSize(4500, 4000));
  // At its own size, or with a box that needs no reduction, the picture is decoded once.
  EXPECT_EQ(picture::ShownImage(picture::LoadForView(text::FromUtf8(Fixture("jpeg-72mp.jpg")), 0, 0), fitted).size(),
            QSize(4500, 4000));
  EXPECT_EQ(picture::ShownImage(picture::LoadForView(text::FromUtf8(Fixture("jpeg-orientation6.jpg")), 400, 300), fitted).size(),
            QSize(32, 16));
}

// The JPEG at `path` decoded holding less memory at once has exactly the usual decode's pixels.
void ExpectHoldingLessDecodesAsUsual(const std::string& path) {
  files::FileStream usualFile(path, files::FileStream::Mode::Read);
  const QImage usual = picture::detail::DecodeJpeg(usualFile);
  files::FileStream copiedFile(path, files::FileStream::Mode::Read);
  picture::detail::JpegOptions holdLess;
  holdLess.holdLess = true;
  EXPECT_EQ(picture::detail::DecodeJpeg(copiedFile, holdLess), usual);
}

// The picture at its own size that the worker decodes for a progressive file goes through a
// sequential copy of the file's coefficients, to hold less memory at once; it has exactly the
// pixels of the usual decode. A file whose scans leave coefficients rough (only its first scan)
// is decoded the usual way, with the smoothing that such a file gets.
TEST(LoadForView, AProgressivePictureAtItsOwnSizeHasThePixelsOfTheUsualDecode) {
  TempDir dir;
  // A photo-like picture with colour detail, so that the subsampled colour planes and their
  // smooth upsampling between rows take part; Qt's writer subsamples colour 2x2.
  QImage photo(333, 250, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x + y * 5) % 256, (x ^ y) & 0xFF));
  QImageWriter writer(QString::fromStdString(dir.Path() + "photo.jpg"), "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.setQuality(85);
  ASSERT_TRUE(writer.write(photo));
  const std::string progressive = ReadAll(Fixture("jpeg-arith-progressive.jpg"));
  const std::string firstScanOnly =
      progressive.substr(0, progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2)) + "\xFF\xD9";
  for (const std::string& path : {dir.Path() + "photo.jpg", Fixture("jpeg-progressive.jpg"),
                                  Fixture("jpeg-arith-progressive.jpg"), dir.Write("first-scan.jpg", firstScanOnly)}) {
    SCOPED_TRACE(path);
    ExpectHoldingLessDecodesAsUsual(path);
  }
  const picture::Picture fitted = picture::LoadForView(text::FromUtf8(dir.Path() + "photo.jpg"), 80, 60);
  EXPECT_EQ(picture::ShownImage(fitted, QSize(80, 60)).size(), QSize(84, 63));
  EXPECT_EQ(picture::ToQImage(fitted), Load(dir.Path() + "photo.jpg"));
}

// Damaged arithmetic-coded data can decode to coefficients beyond what a sequential file codes
// at 8 bits; such a picture is not copied but decoded the usual way, to the same pixels.
TEST(LoadForView, AProgressivePictureWithCoefficientsPastTheSequentialRangeIsNotCopied) {
  TempDir dir;
  // The fixture's coefficients, one of them raised to 3000, written again arithmetic-coded and
  // progressive, which can code it.
  const std::string path = dir.Write("large-coefficient.jpg",
                                     WithCoefficient(ReadAll(Fixture("jpeg-arith-progressive.jpg")), 0, 1, 3000,
                                                     [](jpeg_compress_struct& out) {
                                                       out.arith_code = TRUE;
                                                       jpeg_simple_progression(&out);
                                                     }));
  ExpectHoldingLessDecodesAsUsual(path);
}

// Dropping a picture while its worker still decodes stops the worker.
TEST(LoadForView, DroppingThePictureStopsItsWorker) {
  for (int i = 0; i < 5; ++i) {
    const picture::Picture p = picture::LoadForView(text::FromUtf8(Fixture("jpeg-72mp.jpg")), 100, 100);
    EXPECT_EQ(p.Width(), 4500);
  }
}

TEST(SaveBmp, RoundTripKeepsEveryPixelWithRowPadding) {
  TempDir dir;
  // 5 pixels make 15-byte rows padded to 16.
  const QImage source = Load(Fixture("bmp-rgb24.bmp")).copy(1, 0, 5, 6);
  const std::string path = dir.Path() + "Bytetune.bmp";
  picture::SaveBmp(picture::FromQImage(source), text::FromUtf8(path));
  // 54 bytes of headers and six rows of 16 make 150; rows without padding would give 144.
  EXPECT_EQ(ReadAll(path).size(), 54u + 16 * 6);
  // The copy began at column 1 of the fixture, so column x of the result shows column x + 1 of the
  // pattern.
  ExpectPixels(Load(path), 5, 6, [](int x, int y) { return Rich(x + 1, y); });
}

TEST(SaveBmp, FailedSaveLeavesNothingHalfWritten) {
  TempDir dir;
  const picture::Picture picture = picture::LoadFromFile(text::FromUtf8(Fixture("bmp-rgb24.bmp")));
  EXPECT_THROW(picture::SaveBmp(picture, text::FromUtf8(dir.Path() + "missing/Bytetune.bmp")),
               platform::FileOpenError);
  // A folder in the way makes the save fail; it stays as it was, and no new file is left.
  const std::string path = dir.Path() + "Bytetune.bmp";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  const std::string inside = dir.Write("Bytetune.bmp/earlier", "earlier");
  EXPECT_THROW(picture::SaveBmp(picture, text::FromUtf8(path)), platform::Error);
  EXPECT_EQ(ReadAll(inside), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
  EXPECT_THROW(picture::SaveBmp(picture::Picture(), text::FromUtf8(dir.Path() + "empty.bmp")),
               platform::PictureError);
}

}  // namespace
