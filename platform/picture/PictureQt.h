#pragma once
// The Qt side of a Picture, for the platform layer only (the picture view, the capture).
#include <QImage>

#include <atomic>
#include <future>
#include <mutex>

#include "platform/picture/Picture.h"

namespace picture {

// The picture at its own size, decoded on a worker thread while a reduced preview is shown.
// Going away stops the decode and waits for the worker.
class FullDecode {
 public:
  explicit FullDecode(const text::String& path);
  ~FullDecode();
  FullDecode(const FullDecode&) = delete;
  FullDecode& operator=(const FullDecode&) = delete;

  // Waits for the worker; empty when the decode failed.
  const QImage& Get() const;

 private:
  std::atomic<bool> cancel_{false};
  std::future<QImage> result_;
  mutable std::once_flag once_;
  mutable QImage image_;
};

struct Picture::Impl {
  QImage image;                       // at its own size; empty while `full` decodes it
  QImage preview;                     // reduced, covering the size that the view fits it to
  QSize size;                         // its own size
  std::shared_ptr<FullDecode> full;  // the worker that decodes `image`, or none
};

// The picture at its own size (waiting for its worker, if any; the preview if that failed).
inline const QImage& ToQImage(const Picture& p) {
  static const QImage empty;
  const Picture::Impl* impl = p.impl();
  if (!impl) return empty;
  if (!impl->image.isNull() || !impl->full) return impl->image;
  const QImage& full = impl->full->Get();
  return full.isNull() ? impl->preview : full;
}

// What a view shows when it draws the picture into `target` pixels: the preview while it covers
// them, else the picture at its own size.
inline const QImage& ShownImage(const Picture& p, QSize target) {
  const Picture::Impl* impl = p.impl();
  if (impl && !impl->preview.isNull() && impl->preview.width() >= target.width() &&
      impl->preview.height() >= target.height())
    return impl->preview;
  return ToQImage(p);
}

inline Picture FromQImage(QImage image) {
  const QSize size = image.size();
  return Picture(std::make_shared<const Picture::Impl>(Picture::Impl{std::move(image), {}, size, nullptr}));
}

}  // namespace picture
