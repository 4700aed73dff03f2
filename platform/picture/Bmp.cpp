// BMP files: a 14-byte file header in front of a device-independent bitmap.
#include <algorithm>
#include <vector>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/files/LittleEndian.h"

namespace picture::detail {

namespace {

constexpr std::size_t kFileHeader = 14;

// Where the pixels start, counted from the file's start; 0 leaves it to the info header.
std::uint32_t PixelStart(Bytes start) {
  if (start.size() < kFileHeader || start[0] != 'B' || start[1] != 'M')
    throw platform::PictureError("ビットマップ (BMP) 形式のデータではありません。"_sj);
  const std::uint32_t offBits = files::ReadU32(start.data() + 10);
  if (offBits != 0 && offBits < kFileHeader)
    throw platform::PictureError("ビットマップの画素データの位置が不正です。"_sj);
  return offBits;
}

}  // namespace

QImage DecodeBmp(Bytes file) {
  const std::uint32_t offBits = PixelStart(file);
  return DecodeDib(file.subspan(kFileHeader), offBits == 0 ? 0 : offBits - kFileHeader, false);
}

QImage DecodeBmp(files::FileStream& file) {
  const std::int64_t size = file.Size();
  unsigned char start[kFileHeader + 4];  // the file header and the info header's size
  const std::size_t first = static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof start));
  file.Read(start, first);
  const std::uint32_t offBits = PixelStart({start, first});
  // Everything that the headers may reach is read: up to the pixels, and at least the info
  // header with bit masks and a full colour table after it.
  constexpr std::int64_t kMasksAndTable = 4 * 4 + 256 * 4;
  const std::int64_t headerSize = first == sizeof start ? files::ReadU32(start + kFileHeader) : 0;
  const std::int64_t headSize =
      std::min<std::int64_t>(size, std::max<std::int64_t>(offBits, kFileHeader + headerSize + kMasksAndTable));
  std::vector<unsigned char> head(static_cast<std::size_t>(headSize));
  std::copy_n(start, first, head.begin());
  file.Read(head.data() + first, head.size() - first);
  const FilePixels pixels{file, kFileHeader, size};
  return DecodeDib(Bytes(head).subspan(kFileHeader), offBits == 0 ? 0 : offBits - kFileHeader, false, &pixels);
}

}  // namespace picture::detail
