#include "platform/picture/Picture.h"

#include <memory>
#include <new>
#include <string_view>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Limits.h"
#include "platform/picture/PictureQt.h"
#include "platform/picture/metafile/Metafile.h"

namespace picture {

Picture::Picture() = default;
Picture::Picture(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
int Picture::Width() const { return ToQImage(*this).width(); }
int Picture::Height() const { return ToQImage(*this).height(); }
bool Picture::Empty() const { return ToQImage(*this).isNull(); }
std::uint32_t Picture::Pixel(int x, int y) const {
  const QImage& image = ToQImage(*this);
  return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFFu : 0u;
}

namespace {

enum class Format { Unknown, Bmp, Ico, Jpeg, Emf, Wmf };

// The format that the file name's extension names: from the last period of the name (not of a
// folder), ASCII letters folded.
Format FormatOf(const text::String& path) {
  const std::size_t slash = text::FindLastSeparator(path, "/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return Format::Unknown;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (ext == "BMP") return Format::Bmp;
  if (ext == "ICO") return Format::Ico;
  if (ext == "JPG" || ext == "JPEG") return Format::Jpeg;
  if (ext == "EMF") return Format::Emf;
  if (ext == "WMF") return Format::Wmf;
  return Format::Unknown;
}

QImage Decode(Format format, detail::Bytes bytes) {
  switch (format) {
    case Format::Bmp: return detail::DecodeBmp(bytes);
    case Format::Ico: return detail::DecodeIco(bytes);
    case Format::Jpeg: return detail::DecodeJpeg(bytes);
    case Format::Emf: return metafile::RenderEmf(bytes.data(), bytes.size());
    case Format::Wmf: return metafile::RenderWmf(bytes.data(), bytes.size());
    case Format::Unknown: break;
  }
  throw platform::PictureError("この種類のファイルは画像として読めません。"_sj);
}

// The whole file in memory, for the formats that are decoded from there.
struct WholeFile {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size;
  operator detail::Bytes() const { return {bytes.get(), size}; }
};

WholeFile ReadWhole(files::FileStream& file, std::int64_t size) {
  WholeFile whole{std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size)),
                  static_cast<std::size_t>(size)};
  file.Read(whole.bytes.get(), whole.size);
  return whole;
}

}  // namespace

Picture LoadFromFile(const text::String& path) {
  const Format format = FormatOf(path);
  // Reasons raised below name no file; the message that leaves here does.
  auto failed = [&](const text::String& reason) {
    return platform::PictureError("ファイル \""_sj + path + "\" は画像として表示できません。"_sj + reason);
  };
  if (format == Format::Unknown) throw failed("この種類のファイルは画像として読めません。"_sj);

  files::FileStream file(path, files::FileStream::Mode::Read);
  const std::int64_t size = file.Size();
  if (size == 0) throw failed("ファイルが空です。"_sj);
  if (size > detail::kMaxFileBytes) throw failed("ファイルが大きすぎます。"_sj);

  try {
    QImage image = format == Format::Jpeg  ? detail::DecodeJpeg(file)
                   : format == Format::Bmp ? detail::DecodeBmp(file)
                                           : Decode(format, ReadWhole(file, size));
    if (image.isNull()) throw platform::PictureError("画像が空です。"_sj);
    return FromQImage(std::move(image));
  } catch (const platform::PictureError& e) {
    throw failed(e.Message());
  } catch (const std::bad_alloc&) {
    throw failed("画像を展開するためのメモリが足りません。"_sj);
  }
}

}  // namespace picture
