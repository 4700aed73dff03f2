// Icon files: a directory of up to 256 entries, each a bitmap with an AND mask or a PNG image.
// Only the entry that looks best is decoded.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/error/Error.h"
#include "platform/picture/Decoders.h"
#include "platform/files/LittleEndian.h"
#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

constexpr std::size_t kMaxEntries = 256;
constexpr std::size_t kDirectory = 6, kEntry = 16;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// An entry as its own header declares it; the directory's sizes are often wrong.
struct Candidate {
  Bytes data;
  bool png;
  std::int64_t area;
  int depth;  // bits per pixel
};

std::uint32_t ReadU32BE(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool IsPng(Bytes data) {
  return data.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

Candidate PeekPng(Bytes data) {
  // The signature, then the IHDR chunk: length 13, type, width, height, bit depth, colour type.
  if (data.size() < 33 || ReadU32BE(data.data() + 8) != 13 ||
      !std::equal(data.begin() + 12, data.begin() + 16, "IHDR"))
    throw platform::PictureError("アイコンの中の PNG 画像のヘッダーが壊れています。"_sj);
  const std::int64_t width = ReadU32BE(data.data() + 16), height = ReadU32BE(data.data() + 20);
  CheckSize(width, height);
  static constexpr int kSamples[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
  const int type = data[25];
  return {data, true, width * height, data[24] * (type < 7 ? kSamples[type] : 0)};
}

Candidate PeekDib(Bytes data) {
  const DibHeader h = ReadDibHeader(data, true);
  return {data, false, h.width * h.height, h.bitCount};
}

}  // namespace

QImage DecodeIco(Bytes file) {
  const unsigned char* p = file.data();
  if (file.size() < kDirectory || files::ReadU16(p) != 0 || (files::ReadU16(p + 2) != 1 && files::ReadU16(p + 2) != 2))
    throw platform::PictureError("アイコン (ICO) 形式のデータではありません。"_sj);
  const std::size_t count = files::ReadU16(p + 4);
  if (count == 0) throw platform::PictureError("アイコンに画像が入っていません。"_sj);
  if (count > kMaxEntries)
    throw platform::PictureError("アイコンの画像が多すぎます（"_sj + std::to_string(count) +
                                 " 個）。読み込めるのは "_sj + std::to_string(kMaxEntries) +
                                 " 個までです。"_sj);
  if (file.size() < kDirectory + kEntry * count)
    throw platform::PictureError("アイコンの画像の一覧が途中で終わっています。"_sj);

  // The largest entry, then the deepest; entries that cannot be read are passed over, and when
  // none can be, the last one's reason is given.
  std::optional<Candidate> best;
  std::optional<platform::PictureError> failure;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = p + kDirectory + kEntry * i;
    const std::uint32_t size = files::ReadU32(entry + 8), offset = files::ReadU32(entry + 12);
    if (offset > file.size() || size > file.size() - offset) {
      failure.emplace("アイコンの画像がファイルの外を指しています。"_sj);
      continue;
    }
    try {
      const Bytes data = file.subspan(offset, size);
      const Candidate c = IsPng(data) ? PeekPng(data) : PeekDib(data);
      if (!best || c.area > best->area || (c.area == best->area && c.depth > best->depth)) best = c;
    } catch (const platform::PictureError& e) {
      failure = e;
    }
  }
  if (!best) throw *failure;
  return best->png ? DecodePng(best->data) : DecodeDib(best->data, 0, true);
}

}  // namespace picture::detail
