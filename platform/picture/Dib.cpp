/*
 * Turns a device-independent bitmap, wholly in memory or with its pixels still in a file, into a
 * QImage. ReadDibHeader checks the header first and reduces its variants to one DibHeader;
 * DecodeDib then builds a PixelFormat from it, with the palette and the channel tables, and sends
 * the pixels either through DecodeRle or row by row through DecodeRow. Both write 32-bit colours
 * and flip rows that are stored bottom-up. Alpha is settled last, once the whole image is there:
 * an alpha field left empty is made opaque, and then an icon's AND mask may be applied.
 */
#include "platform/picture/Dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/LittleEndian.h"
#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

// The values as the header stores them. 4 and 5 are never decoded; they are named so that
// Unsupported can give them a message of their own.
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};

constexpr QRgb kOpaqueBlack = 0xFF000000u;

[[noreturn]] void Damaged() {
  throw platform::PictureError("ビットマップのヘッダーが壊れています。"_sj);
}
[[noreturn]] void Truncated() {
  throw platform::PictureError("ビットマップの画素データが途中で終わっています。"_sj);
}
[[noreturn]] void Unsupported(int bitCount, std::uint32_t compression) {
  if (compression == kJpeg || compression == kPng)
    throw platform::PictureError("JPEG や PNG を埋め込んだビットマップには対応していません。"_sj);
  throw platform::PictureError("この形式のビットマップ（"_sj + std::to_string(bitCount) +
                               " ビット、圧縮方式 "_sj + std::to_string(compression) +
                               "）には対応していません。"_sj);
}

// DecodeRow has no default case and the palette size is a shift by the bit count, so both rely on
// this check having passed.
bool Supported(int bitCount, std::uint32_t compression, bool core) {
  switch (compression) {
    case kRgb:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 ||
             (!core && (bitCount == 16 || bitCount == 32));
    case kRle8: return bitCount == 8;
    case kRle4: return bitCount == 4;
    case kBitFields:
    case kAlphaBitFields: return bitCount == 16 || bitCount == 32;
    default: return false;
  }
}

// One colour channel of a bit-field pixel, scaled to 8 bits through a table.
class Channel {
 public:
  // A mask of 0 leaves `absent` in the whole table and the shift at 0, so each lookup reads entry
  // 0 and gives `absent`.
  Channel(std::uint32_t mask, std::uint8_t absent) : mask_(mask) {
    table_.fill(absent);
    if (mask == 0) return;
    int low = std::countr_zero(mask);
    std::uint32_t max = mask >> low;
    // A 10-bit mask 0x3FF gives max 1023 and extra 2: the shift becomes 2 and max 255, so that the
    // table's 256 entries suffice.
    int extra = std::max(0, static_cast<int>(std::bit_width(max)) - 8);  // keep the top 8 bits of wide fields
    shift_ = low + extra;
    max >>= extra;
    // Scales so that the field's largest value becomes 255: in a 5-bit field max is 31, 31 gives
    // 255 and 16 gives 16 * 255 / 31 = 131.
    for (std::uint32_t v = 0; v <= max; ++v) table_[v] = static_cast<std::uint8_t>(v * 255 / max);
  }
  // The masked pixel is at most the mask, so the shifted index is at most the constructor's `max`
  // and stays within the filled entries.
  std::uint8_t operator()(std::uint32_t pixel) const { return table_[(pixel & mask_) >> shift_]; }

 private:
  std::uint32_t mask_;
  int shift_ = 0;
  std::array<std::uint8_t, 256> table_;
};

// How the pixels of one bitmap become colours.
struct PixelFormat {
  int bitCount;
  std::uint32_t compression;
  bool alpha;  // pixels carry an alpha value
  std::array<QRgb, 256> palette;
  Channel red, green, blue, alphaChannel;
};

QRgb FromFields(const PixelFormat& f, std::uint32_t p) {
  std::uint8_t a = f.alpha ? f.alphaChannel(p) : 255;
  return qRgba(f.red(p), f.green(p), f.blue(p), a);
}

// Decodes one stored row of `width` uncompressed pixels.
void DecodeRow(const PixelFormat& f, const unsigned char* src, QRgb* dst, std::int64_t width) {
  switch (f.bitCount) {
    case 1:
      // The leftmost pixel is in the top bit: x = 10 reads byte 1, shifted right by 5.
      for (std::int64_t x = 0; x < width; ++x) dst[x] = f.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      // Even pixels are in the high four bits, odd ones in the low four.
      for (std::int64_t x = 0; x < width; ++x)
        dst[x] = f.palette[(x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4];
      break;
    case 8:
      for (std::int64_t x = 0; x < width; ++x) dst[x] = f.palette[src[x]];
      break;
    case 16:
      for (std::int64_t x = 0; x < width; ++x) dst[x] = FromFields(f, files::ReadU16(src + 2 * x));
      break;
    case 24:
      // Stored as blue, green, red; a QRgb has red above green above blue.
      for (std::int64_t x = 0; x < width; ++x, src += 3)
        dst[x] = kOpaqueBlack | src[2] << 16 | src[1] << 8 | src[0];
      break;
    case 32:
      if (f.compression == kRgb) {
        for (std::int64_t x = 0; x < width; ++x) {
          std::uint32_t p = files::ReadU32(src + 4 * x);
          // The stored value already has QRgb's layout, alpha in the top byte, so no channel
          // tables are needed. Without alpha the top byte is overwritten, whatever it holds.
          dst[x] = f.alpha ? p : (p | kOpaqueBlack);
        }
      } else {
        for (std::int64_t x = 0; x < width; ++x) dst[x] = FromFields(f, files::ReadU32(src + 4 * x));
      }
      break;
  }
}

// Run-length encoded pixels (4 or 8 bits). Pixels that the runs skip keep colour 0; runs that
// reach past the right edge or the last row are clipped.
void DecodeRle(const PixelFormat& f, Bytes data, const DibHeader& h, QImage& image) {
  // Done before any run is read, since moves and early row ends leave pixels that nothing writes
  // later.
  image.fill(f.palette[0]);
  const bool rle4 = f.compression == kRle4;
  std::int64_t x = 0, y = 0;  // y counts stored rows
  // x moves on even when the pixel is clipped. It does not wrap at the right edge: only an
  // end-of-row code brings it back to 0.
  auto put = [&](unsigned index) {
    if (x < h.width && y < h.height)
      reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h.topDown ? y : h.height - 1 - y)))[x] =
          f.palette[index];
    ++x;
  };
  std::size_t pos = 0;
  for (;;) {
    // `pos` never passes data.size(), so this unsigned subtraction cannot wrap; the steps below
    // keep it so.
    if (data.size() - pos < 2) {
      if (y >= h.height) return;  // every row is there; only the end mark is missing
      Truncated();
    }
    unsigned count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // In RLE4 the value holds two colours that take turns: count 5 with value 0x12 gives 1, 2,
      // 1, 2, 1.
      for (unsigned i = 0; i < count; ++i) put(rle4 ? (i & 1 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of row
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // move right and up
        if (data.size() - pos < 2) Truncated();
        x += data[pos];
        y += data[pos + 1];
        pos += 2;
        break;
      default: {  // `value` pixels stored as they are, padded to a 16-bit boundary
        // Five RLE4 pixels take 3 bytes and are padded to 4.
        std::size_t bytes = rle4 ? (value + 1) / 2 : value;
        if (data.size() - pos < bytes) Truncated();
        for (unsigned i = 0; i < value; ++i)
          put(rle4 ? (i & 1 ? data[pos + i / 2] & 0x0F : data[pos + i / 2] >> 4) : data[pos + i]);
        // The padding byte may be missing at the data's end; the min keeps `pos` from passing it.
        pos = std::min(data.size(), pos + ((bytes + 1) & ~std::size_t{1}));
      }
    }
  }
}

// True when some pixel has a non-zero alpha; writers that leave the field empty mean opaque.
bool AlphaUsed(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) != 0) return true;
  }
  return false;
}

void MakeOpaque(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] |= kOpaqueBlack;
  }
}

// An icon's AND mask: 1 bit per pixel, set where the icon is transparent. A missing mask leaves
// the icon opaque.
void ApplyAndMask(QImage& image, const DibHeader& h, Bytes mask) {
  // Mask rows are padded to 32 bits: a width of 48 takes (48 + 31) / 32 * 4 = 8 bytes.
  const std::size_t stride = static_cast<std::size_t>((h.width + 31) / 32 * 4);
  // Counts whole rows by division; a mask with fewer rows than the image is not applied at all.
  if (mask.size() / stride < static_cast<std::size_t>(h.height)) return;
  for (std::int64_t y = 0; y < h.height; ++y) {
    const unsigned char* bits = mask.data() + stride * y;
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h.topDown ? y : h.height - 1 - y)));
    for (std::int64_t x = 0; x < h.width; ++x)
      if ((bits[x >> 3] >> (7 - (x & 7))) & 1) row[x] &= 0x00FFFFFFu;
  }
}

}  // namespace

DibHeader ReadDibHeader(Bytes dib, bool icon) {
  if (dib.size() < 12) Damaged();
  const unsigned char* p = dib.data();
  const std::uint32_t size = files::ReadU32(p);
  DibHeader h;
  std::int64_t height;
  std::uint32_t colorsUsed = 0;
  const bool core = size == 12;
  if (core) {  // OS/2 1.x
    h.width = files::ReadU16(p + 4);
    height = files::ReadU16(p + 6);
    h.bitCount = files::ReadU16(p + 10);
    h.paletteEntrySize = 3;
    h.paletteOffset = 12;
  } else {
    // The fields up to the bit count need 16 bytes. With `size` within the data, the later fields
    // need only be compared with `size`, and those that a short header lacks get defaults.
    if (size < 16 || size > dib.size()) Damaged();
    h.width = files::ReadI32(p + 4);
    height = files::ReadI32(p + 8);
    h.bitCount = files::ReadU16(p + 14);
    h.compression = size >= 20 ? files::ReadU32(p + 16) : kRgb;
    colorsUsed = size >= 36 ? files::ReadU32(p + 32) : 0;
    h.paletteOffset = size;
    // OS/2 2.x headers (16 to 64 bytes) use compression 3 and 4 for Huffman and RLE24.
    const bool os2 = size < 40 || size == 64;
    if (os2 && h.compression >= kBitFields) Unsupported(h.bitCount, h.compression);
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
      // Headers of 52 bytes or more hold the masks themselves, at offset 40. After a 40-byte
      // header three masks follow, which moves the colour table to 40 + 12 = 52.
      const unsigned char* masks = p + (size >= 52 ? 40 : size);
      int count = size >= 56 ? 4 : size >= 52 ? 3 : h.compression == kAlphaBitFields ? 4 : 3;
      if (size < 52) {  // the masks follow the header
        h.paletteOffset += 4 * count;
        if (h.paletteOffset > dib.size()) Damaged();
      }
      for (int i = 0; i < count; ++i) h.masks[i] = files::ReadU32(masks + 4 * i);
    }
  }
  if (!Supported(h.bitCount, h.compression, core)) Unsupported(h.bitCount, h.compression);
  h.topDown = height < 0;
  // Negated in 64 bits, so even the lowest 32-bit height has a positive counterpart.
  h.height = height < 0 ? -height : height;
  // Halved before CheckSize, so the limits apply to the picture alone: a 32 x 32 icon stores a
  // height of 64.
  if (icon) h.height /= 2;  // the stored height counts the AND mask too
  if (h.bitCount <= 8) {
    const std::uint32_t full = 1u << h.bitCount;
    // A count of 0 means the full table, and one too large is cut to it: 2, 16 or 256 entries.
    h.paletteCount = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
  } else {
    h.paletteCount = std::min<std::uint32_t>(colorsUsed, 256);  // an optional table, skipped
  }
  CheckSize(h.width, h.height);
  return h;
}

QImage DecodeDib(Bytes dib, std::size_t pixelOffset, bool icon, const FilePixels* file) {
  const DibHeader h = ReadDibHeader(dib, icon);
  const std::size_t paletteEnd = h.paletteOffset + h.paletteCount * h.paletteEntrySize;
  if (pixelOffset == 0) pixelOffset = paletteEnd;
  // Also catches a colour table that runs past the data, as `pixelOffset` may just have been set
  // to its end.
  if (pixelOffset < h.paletteOffset || pixelOffset > dib.size())
    throw platform::PictureError("ビットマップの画素データの位置が不正です。"_sj);

  const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  const bool rgb16 = h.bitCount == 16 && !fields;
  const bool rgb32 = h.bitCount == 32 && !fields;
  // Without bit fields, 16-bit pixels are read as 5-5-5. The top byte of plain 32-bit pixels
  // counts as alpha only in icons. Missing colour channels give 0 and missing alpha 255.
  PixelFormat f{
      h.bitCount,
      h.compression,
      fields ? h.masks[3] != 0 : rgb32 && icon,
      {},
      Channel(fields ? h.masks[0] : rgb16 ? 0x7C00 : rgb32 ? 0xFF0000 : 0, 0),
      Channel(fields ? h.masks[1] : rgb16 ? 0x03E0 : rgb32 ? 0xFF00 : 0, 0),
      Channel(fields ? h.masks[2] : rgb16 ? 0x001F : rgb32 ? 0xFF : 0, 0),
      Channel(fields ? h.masks[3] : rgb32 ? 0xFF000000u : 0, 255),
  };
  f.palette.fill(kOpaqueBlack);  // indices past the colour table show black
  // The table may be cut short by pixels that start early.
  const std::size_t entries = std::min(h.paletteCount, (pixelOffset - h.paletteOffset) / h.paletteEntrySize);
  if (h.bitCount <= 8) {
    for (std::size_t i = 0; i < entries; ++i) {
      const unsigned char* e = dib.data() + h.paletteOffset + i * h.paletteEntrySize;
      // Table entries are stored as blue, green, red; a fourth byte, where there is one, is
      // ignored.
      f.palette[i] = qRgb(e[2], e[1], e[0]);
    }
  }

  const QImage::Format format = icon || f.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QImage image;
  std::size_t pixelBytes = 0;
  Bytes pixels = file ? Bytes{} : dib.subspan(pixelOffset);
  std::unique_ptr<unsigned char[]> compressed;  // the runs of a bitmap read from a file
  // `pixelOffset` counts from the bitmap, not the file: in a BMP file, 40 with a `dibStart` of 14
  // is file position 54.
  const std::int64_t pixelStart = file ? file->dibStart + static_cast<std::int64_t>(pixelOffset) : 0;
  const std::int64_t available = file ? std::max<std::int64_t>(0, file->fileSize - pixelStart)
                                      : static_cast<std::int64_t>(pixels.size());
  if (h.compression == kRle4 || h.compression == kRle8) {
    if (file) {
      // The length of the runs is not known beforehand, so everything from the pixels to the
      // file's end is read.
      compressed = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(available));
      file->stream.Seek(pixelStart);
      file->stream.Read(compressed.get(), static_cast<std::size_t>(available));
      pixels = {compressed.get(), static_cast<std::size_t>(available)};
    }
    image = NewImage(h.width, h.height, format);
    DecodeRle(f, pixels, h, image);
  } else {
    const std::size_t stride = static_cast<std::size_t>((h.width * h.bitCount + 31) / 32 * 4);
    const std::size_t lastRow = static_cast<std::size_t>((h.width * h.bitCount + 7) / 8);
    const auto size = static_cast<std::size_t>(available);
    // Checked before the image is allocated. At 24 bits and width 3 the stride is 12 and the last
    // row 9, so two rows need 21 bytes: (21 - 9) / 12 = 1 passes, 20 bytes give 0 and fail. The
    // first comparison keeps the subtraction from wrapping.
    if (size < lastRow || (size - lastRow) / stride < static_cast<std::size_t>(h.height - 1)) Truncated();
    image = NewImage(h.width, h.height, format);
    // From a file, each stored row is read into one row's buffer and decoded from there.
    std::unique_ptr<unsigned char[]> row;
    if (file) {
      row = std::make_unique_for_overwrite<unsigned char[]>(stride);
      // One seek is enough: each read but the last takes the row's padding too and so ends where
      // the next row starts.
      file->stream.Seek(pixelStart);
    }
    for (std::int64_t y = 0; y < h.height; ++y) {
      const unsigned char* src = row.get();
      if (file)
        file->stream.Read(row.get(), y + 1 < h.height ? stride : lastRow);  // the last row may lack its padding
      else
        src = pixels.data() + stride * y;
      DecodeRow(f, src, reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h.topDown ? y : h.height - 1 - y))),
                h.width);
    }
    // Stays 0 for run-length pixels, which therefore get no AND mask.
    pixelBytes = stride * h.height;
  }

  const bool alphaUsed = f.alpha && AlphaUsed(image);
  // Must come before the mask: setting alpha afterwards would undo the transparency that
  // ApplyAndMask writes.
  if (f.alpha && !alphaUsed) MakeOpaque(image);
  // `pixelBytes` counts the last row's padding, which the data may lack, so it is compared before
  // subspan. With a file `pixels` is empty here and no mask is applied.
  if (icon && !alphaUsed && pixelBytes > 0 && pixelBytes <= pixels.size())
    ApplyAndMask(image, h, pixels.subspan(pixelBytes));
  return image;
}

}  // namespace picture::detail
