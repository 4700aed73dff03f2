#include "platform/ui/Testing.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/Hooks.h"

namespace ui {

namespace detail {

std::function<int(const testing::MessageBoxCall&)>& MessageBoxHandler() {
  static std::function<int(const testing::MessageBoxCall&)> handler;
  return handler;
}

std::function<std::optional<testing::OpenDialogAnswer>(const testing::OpenDialogCall&)>& OpenDialogHandler() {
  static std::function<std::optional<testing::OpenDialogAnswer>(const testing::OpenDialogCall&)> handler;
  return handler;
}

}  // namespace detail

namespace testing {

void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler) {
  detail::MessageBoxHandler() = std::move(handler);
}

void SetOpenDialogHandler(std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)> handler) {
  detail::OpenDialogHandler() = std::move(handler);
}

bool DropFiles(Form& form, const std::vector<std::string>& utf8Paths) {
  QWidget* target = form.ClientHost();
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& p : utf8Paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Application::ProcessMessages();
  return drop.isAccepted();
}

std::string ResolvedFontFamily(const Control& control) {
  return QFontInfo(control.Native()->font()).family().toStdString();
}

}  // namespace testing
}  // namespace ui
