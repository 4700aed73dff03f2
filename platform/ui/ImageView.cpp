#include "platform/ui/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/picture/PictureQt.h"
#include "platform/ui/Accessible.h"

namespace ui {

namespace {

// Draws the view's picture: stretched over the whole area, centred, or at the top left.
class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(ImageView& view) : view_(view) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (view_.Picture().Empty()) {
      stretched_ = QImage();  // nothing of an earlier picture is kept
      return;
    }
    QPainter p(this);
    p.setClipRegion(event->region());
    if (view_.Stretch()) {
      p.drawImage(0, 0, ScaledTo(picture::ShownImage(view_.Picture(), size()), size()));
      return;
    }
    // At its own size; only the preview when the picture could not be decoded at that size.
    const QImage& image = ScaledTo(picture::ToQImage(view_.Picture()), QSize(view_.Picture().Width(), view_.Picture().Height()));
    if (view_.Center()) {
      p.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
    } else {
      p.drawImage(0, 0, image);
    }
  }

 private:
  // The picture smoothly scaled to `target`, made once per picture and size: scaling a photo of
  // millions of pixels on every paint would make each scroll or expose slow.
  const QImage& ScaledTo(const QImage& image, QSize target) {
    if (image.size() == target) return image;
    if (stretchedFrom_ != image.cacheKey() || stretched_.size() != target) {
      stretched_ = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      stretchedFrom_ = image.cacheKey();
    }
    return stretched_;
  }

  ImageView& view_;
  QImage stretched_;
  qint64 stretchedFrom_ = 0;
};

}  // namespace

ImageView::ImageView(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, detail::MarkAccessible(new ImageWidget(*this), detail::AccessibleKind::Image)) {}

void ImageView::SetPicture(const picture::Picture& picture) {
  picture_ = picture;
  // Clearing keeps the size: the designed bounds survive until a picture or AutoSize sets them.
  if (!picture_.Empty()) FitToPicture();
  Native()->update();
}

void ImageView::ClearPicture() { SetPicture(picture::Picture()); }

void ImageView::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToPicture();
}

void ImageView::SetStretch(bool stretch) {
  stretch_ = stretch;
  Native()->update();
}

void ImageView::SetCenter(bool center) {
  center_ = center;
  Native()->update();
}

// Without a picture the view takes no room, so that an empty view shown by the layout never
// makes its scroll box scroll.
void ImageView::FitToPicture() {
  if (autoSize_) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

}  // namespace ui
