#pragma once
// The Qt side of a Picture, for the platform layer only (the picture view, the capture).
#include <QImage>

#include "platform/picture/Picture.h"

namespace picture {

struct Picture::Impl {
  QImage image;
};

inline const QImage& ToQImage(const Picture& p) {
  static const QImage empty;
  return p.impl() ? p.impl()->image : empty;
}

inline Picture FromQImage(QImage image) {
  return Picture(std::make_shared<const Picture::Impl>(Picture::Impl{std::move(image)}));
}

}  // namespace picture
