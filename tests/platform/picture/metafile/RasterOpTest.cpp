// Raster operations that combine a bitmap or a brush with what is already drawn read the white
// page that files are made for where nothing is drawn yet; through the picture loader, as the
// program opens the files.
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picture/Picture.h"
#include "platform/picture/PictureQt.h"
#include "platform/text/Sjis.h"
#include "tests/platform/picture/metafile/MetafileTestSupport.h"

namespace metafiletest {
namespace {

constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
               kBlack = 0x000000;
constexpr std::uint32_t kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6, kDstInvert = 0x00550009,
                        kPatCopy = 0x00F00021;

// A bottom-up 24-bit DIB of one row: its header, then its pixels.
struct Dib {
  Bytes header, bits;
};

Dib OneRow(const std::vector<QRgb>& pixels) {
  Dib d;
  for (std::uint32_t v : {40u, std::uint32_t(pixels.size()), 1u}) Put32(d.header, v);
  Put16(d.header, 1);
  Put16(d.header, 24);
  for (int i = 0; i < 6; ++i) Put32(d.header, 0);
  for (QRgb p : pixels)
    for (int c : {qBlue(p), qGreen(p), qRed(p)}) d.bits.push_back(static_cast<unsigned char>(c));
  while (d.bits.size() % 4) d.bits.push_back(0);
  return d;
}

// The bitmap drawn one pixel per unit at (x, y) with the raster operation: a stretched DIB of
// either format.
Bytes Stretched(bool wmf, const Dib& dib, int x, int y, std::uint32_t rop) {
  const auto w = std::uint32_t(dib.header[4]);
  if (wmf) {
    Bytes r = WmfRecord(0x0F43, {std::uint16_t(rop), std::uint16_t(rop >> 16), 0, 1,
                                 std::uint16_t(w), 0, 0, 1, std::uint16_t(w), std::uint16_t(y),
                                 std::uint16_t(x)});
    r.insert(r.end(), dib.header.begin(), dib.header.end());
    r.insert(r.end(), dib.bits.begin(), dib.bits.end());
    Patch32(r, 0, static_cast<std::uint32_t>(r.size() / 2));
    return r;
  }
  Bytes extra = dib.header;
  extra.insert(extra.end(), dib.bits.begin(), dib.bits.end());
  return EmfRecord(81, {0, 0, 0, 0, std::uint32_t(x), std::uint32_t(y), 0, 0, w, 1, 80, 40, 120,
                        std::uint32_t(dib.bits.size()), 0, rop, w, 1},
                   extra);
}

// The whole canvas filled green, without an outline.
std::vector<Bytes> GreenPage(bool wmf) {
  if (wmf)
    return {WmfRecord(0x02FC, {0, 0xFF00, 0, 0}), WmfRecord(0x012D, {0}),
            WmfRecord(0x061D, {std::uint16_t(kPatCopy), std::uint16_t(kPatCopy >> 16), 3, 6, 0, 0})};
  return {EmfRecord(39, {1, 0, 0x00FF00, 0}), EmfRecord(37, {1}), EmfRecord(37, {0x80000008}),
          EmfRecord(43, {std::uint32_t(-1), std::uint32_t(-1), 7, 4})};
}

// As office programs write a bitmap with transparent parts: a mask, black where the bitmap is
// opaque and white where it is not, ORed onto the page, then the bitmap, white where it is
// transparent, ANDed onto that. Its pixels at (1, 1) to (4, 1): red, white, transparent, blue.
std::vector<Bytes> MaskedBitmap(bool wmf) {
  return {Stretched(wmf, OneRow({kBlack, kBlack, kWhite, kBlack}), 1, 1, kSrcPaint),
          Stretched(wmf, OneRow({kRed, kWhite, kWhite, kBlue}), 1, 1, kSrcAnd)};
}

Probe One(int x, int y, QRgb c) { return {Probe::kAll, QRect(x, y, 1, 1), c}; }
Probe Nothing(int x, int y) { return Clear(QRect(x, y, 1, 1)); }

struct Case {
  const char* name;
  std::vector<Bytes> (*records)(bool wmf);
  std::vector<Probe> probes;
};

const Case kCases[] = {
    // The page shows through the transparent part; around the bitmap nothing is drawn.
    {"masked bitmap on the page", MaskedBitmap,
     {One(1, 1, kRed), One(2, 1, kWhite), One(3, 1, kWhite), One(4, 1, kBlue), Nothing(0, 1),
      Nothing(5, 1), Nothing(1, 0), Nothing(1, 2)}},
    // Where something is drawn, that is read and not the page: over green, the pair gives what
    // it gives on a device (green with red or blue is black).
    {"masked bitmap over a drawing",
     [](bool wmf) {
       std::vector<Bytes> r = GreenPage(wmf);
       for (Bytes& b : MaskedBitmap(wmf)) r.push_back(std::move(b));
       return r;
     },
     {One(1, 1, kBlack), One(2, 1, kGreen), One(3, 1, kWhite), One(4, 1, kBlack), One(0, 1, kGreen),
      One(5, 2, kGreen)}},
    // Clipped to its first two pixels: the rest of the page is not reached and stays unpainted.
    {"masked bitmap clipped",
     [](bool wmf) {
       std::vector<Bytes> r = {wmf ? WmfRecord(0x0416, {3, 3, 0, 0}) : EmfRecord(30, {0, 0, 3, 3})};
       for (Bytes& b : MaskedBitmap(wmf)) r.push_back(std::move(b));
       return r;
     },
     {One(1, 1, kRed), One(2, 1, kWhite), Nothing(3, 1), Nothing(4, 1), Nothing(0, 1)}},
    // An inverted page is black.
    {"page inverted",
     [](bool wmf) {
       if (wmf) return std::vector<Bytes>{WmfRecord(0x061D, {std::uint16_t(kDstInvert), std::uint16_t(kDstInvert >> 16), 1, 2, 1, 1})};
       return std::vector<Bytes>{EmfRecord(81, {0, 0, 0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, kDstInvert, 2, 1})};
     },
     {One(1, 1, kBlack), One(2, 1, kBlack), Nothing(3, 1), Nothing(0, 1), Nothing(1, 0)}},
    // Nothing drawn: the picture is transparent, as before.
    {"nothing drawn", [](bool) { return std::vector<Bytes>{}; },
     {Nothing(0, 0), Nothing(3, 1), Nothing(5, 2)}},
};

TEST(RasterOperations, ReadTheWhitePageWhereNothingIsDrawn) {
  testsupport::TempDir dir;
  for (const Case& c : kCases) {
    for (bool wmf : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wmf ? ", WMF" : ", EMF"));
      const Bytes bytes = wmf ? Wmf(6, 3, c.records(true)) : Emf(6, 3, c.records(false));
      const std::string path = dir.Write(wmf ? "page.wmf" : "page.emf", std::string(bytes.begin(), bytes.end()));
      const QImage image = picture::ToQImage(picture::LoadFromFile(text::FromUtf8(path)));
      ASSERT_EQ(image.size(), QSize(6, 3));
      for (const Probe& p : c.probes) Check(image, p);
    }
  }
}

}  // namespace
}  // namespace metafiletest
