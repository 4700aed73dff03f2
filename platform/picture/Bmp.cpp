// BMP files: a 14-byte file header in front of a device-independent bitmap.
#include "platform/error/Error.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/LittleEndian.h"

namespace picture::detail {

QImage DecodeBmp(Bytes file) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader || file[0] != 'B' || file[1] != 'M')
    throw platform::PictureError("ビットマップ (BMP) 形式のデータではありません。"_sj);
  // Where the pixels start, counted from the file's start; 0 leaves it to the info header.
  const std::uint32_t offBits = ReadU32(file.data() + 10);
  if (offBits != 0 && offBits < kFileHeader)
    throw platform::PictureError("ビットマップの画素データの位置が不正です。"_sj);
  return DecodeDib(file.subspan(kFileHeader), offBits == 0 ? 0 : offBits - kFileHeader, false);
}

}  // namespace picture::detail
