#include "platform/ui/TrackBar.h"

#include <QSignalBlocker>
#include <QSlider>

#include "platform/ui/Application.h"

namespace ui {

namespace {
QSlider* Slider(QWidget* w) { return static_cast<QSlider*>(w); }
}  // namespace

TrackBar::TrackBar(Form& owner, std::string_view name, Control* parent)
    : Control(owner, name, parent, new QSlider(Qt::Horizontal)) {
  auto* slider = Slider(Native());
  slider->setFocusPolicy(Qt::StrongFocus);
  slider->setRange(0, 10);
  QObject::connect(slider, &QSlider::valueChanged, slider, [this] {
    if (OnChange) Application::Guard([this] { OnChange(this); });
  });
}

int TrackBar::Max() const { return Slider(Native())->maximum(); }
void TrackBar::SetMax(int max) { Slider(Native())->setMaximum(max); }
int TrackBar::Position() const { return Slider(Native())->value(); }

void TrackBar::SetPosition(int position) {
  const QSignalBlocker quiet(Native());
  Slider(Native())->setValue(position);
}

void TrackBar::Slide(int position) { Slider(Native())->setValue(position); }

}  // namespace ui
