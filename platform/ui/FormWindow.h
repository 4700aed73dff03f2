#pragma once
// The Qt window behind a Form: its client area, closing through the form, resize and drop
// events, and the outer size kept once the window manager's frame becomes known.
#include <QMainWindow>
#include <QMargins>
#include <QRect>

#include "platform/ui/Form.h"

namespace ui::detail {

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(Form& form);

  QWidget* Client() const { return client_; }
  bool acceptFiles = false;
  // The outer bounds last asked for, applied again when the frame becomes known.
  QRect wantedOuter;
  bool frameKnown = false;
  // The frame the window manager said it will draw, asked once before the first show.
  QMargins expectedFrame;
  bool frameAsked = false;
  // The frame around the window: as drawn once the window is framed, as expected before.
  QMargins FrameMargins() const;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void LearnFrame();
  Form& form_;
  QWidget* client_;
};

}  // namespace ui::detail
