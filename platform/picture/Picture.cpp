/*
 * Turns a file into a shared Picture: the extension picks the decoder, and a decoding failure
 * leaves as a PictureError that names the file. A JPEG may come back as a reduced preview, with a
 * FullDecode that reads the file again on another thread. Width and Height answer at once from the
 * recorded size, whereas Pixel may wait for that thread.
 */
#include "platform/picture/Picture.h"

#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Limits.h"
#include "platform/picture/PictureQt.h"
#include "platform/picture/metafile/Metafile.h"
#include "platform/text/Extension.h"
#include "platform/text/PathText.h"

namespace picture {

Picture::Picture() = default;
Picture::Picture(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
int Picture::Width() const { return impl_ ? impl_->size.width() : 0; }
int Picture::Height() const { return impl_ ? impl_->size.height() : 0; }
bool Picture::Empty() const { return !impl_ || impl_->size.isEmpty(); }
// Goes through ToQImage, so it waits for a running full decode. The mask drops the alpha byte:
// 0xFF336699 gives 0x336699.
std::uint32_t Picture::Pixel(int x, int y) const {
  const QImage& image = ToQImage(*this);
  return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFFu : 0u;
}

// The worker may start before once_ and image_ are constructed, so it touches only cancel_, which
// is declared ahead of result_. It keeps its own copy of the path and hands back a failure as a
// null image.
FullDecode::FullDecode(const text::String& path)
    : result_(std::async(std::launch::async, [this, path] {
        try {
          files::FileStream file(path, files::FileStream::Mode::Read);
          return detail::DecodeJpeg(file, {0, 0, &cancel_, true});
        } catch (...) {  // stopped, or the file changed since: the preview stays
          return QImage();
        }
      })) {}

FullDecode::~FullDecode() {
  // Set before the wait, so that the decode can stop early; the worker reads this member and must
  // end before it goes.
  cancel_ = true;
  if (result_.valid()) result_.wait();  // not yet taken by Get
}

const QImage& FullDecode::Get() const {
  // A future gives its result once and is then invalid, which the destructor tests for. Under
  // call_once, later callers find image_ already filled.
  std::call_once(once_, [this] { image_ = const_cast<std::future<QImage>&>(result_).get(); });
  return image_;
}

namespace {

enum class Format { Unknown, Bmp, Ico, Jpeg, Emf, Wmf };

// Matched exactly, with dot and capitals: ".JPG" is found, ".jpg" is not.
constexpr std::pair<std::string_view, Format> kFormats[] = {
    {".BMP", Format::Bmp}, {".ICO", Format::Ico}, {".JPG", Format::Jpeg},
    {".JPEG", Format::Jpeg}, {".EMF", Format::Emf}, {".WMF", Format::Wmf},
};

Format FormatOfExtension(std::string_view extension) {
  for (const auto& [ext, format] : kFormats)
    if (ext == extension) return format;
  return Format::Unknown;
}

// The format that the extension of the system path names, read from the path's CP932 text as
// the program reads it to pick a file's view.
Format FormatOf(const std::string& path) {
  return FormatOfExtension(text::Extension(text::TextOfPath(path).text));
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
  // Only a view, which must not outlive this object; in LoadForView the temporary lasts until
  // Decode returns.
  operator detail::Bytes() const { return {bytes.get(), size}; }
};

WholeFile ReadWhole(files::FileStream& file, std::int64_t size) {
  WholeFile whole{std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size)),
                  static_cast<std::size_t>(size)};
  file.Read(whole.bytes.get(), whole.size);
  return whole;
}

}  // namespace

bool ReadsExtension(std::string_view extension) { return FormatOfExtension(extension) != Format::Unknown; }

Picture LoadFromFile(const std::string& path) { return LoadForView(path, 0, 0); }

Picture LoadForView(const std::string& path, int boxWidth, int boxHeight) {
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

  // The checks above throw outside this block; inside it, their message would be wrapped by
  // `failed` twice.
  try {
    if (format == Format::Jpeg) {
      // The preview decode reads every coded byte, so a damaged file fails here as it would at
      // its own size.
      QSize own;
      QImage image = detail::DecodeJpeg(file, {boxWidth, boxHeight, nullptr}, &own);
      file.Close();
      // Equal sizes mean that nothing was reduced, so no worker is needed. Otherwise, say for a
      // 6000 x 4000 photo decoded at 1500 x 1000, `image` starts empty and `size` still records
      // 6000 x 4000.
      if (image.size() == own) return FromQImage(std::move(image));
      return Picture(std::make_shared<const Picture::Impl>(
          Picture::Impl{QImage(), std::move(image), own, std::make_shared<FullDecode>(path)}));
    }
    QImage image = format == Format::Bmp ? detail::DecodeBmp(file) : Decode(format, ReadWhole(file, size));
    if (image.isNull()) throw platform::PictureError("画像が空です。"_sj);
    return FromQImage(std::move(image));
  } catch (const platform::PictureError& e) {
    throw failed(e.Message());
  } catch (const std::bad_alloc&) {
    throw failed("画像を展開するためのメモリが足りません。"_sj);
  }
}

}  // namespace picture
