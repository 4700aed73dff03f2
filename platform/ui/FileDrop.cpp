/*
 * Keeps each drop's paths under a numbered handle until DragFinish removes them. PostDrop stores
 * the paths and queues WM_DROPFILES; a hook that handles the message reads them with the query
 * functions and has to call DragFinish itself, while an unhandled drop is released here.
 */
#include "platform/ui/FileDrop.h"

#include <QCoreApplication>
#include <map>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Drop.h"
#include "platform/ui/FormWindow.h"

namespace ui {

namespace {

struct Drops {
  std::map<DropHandle, std::vector<std::string>> open;
  DropHandle next = 1;
};

Drops& D() {
  static Drops drops;
  return drops;
}

const std::vector<std::string>* Find(DropHandle drop) {
  auto it = D().open.find(drop);
  return it == D().open.end() ? nullptr : &it->second;
}

}  // namespace

void DragAcceptFiles(Form& form, bool accept) {
  // The cast relies on Form creating its native widget as a FormWindow.
  auto* window = static_cast<detail::FormWindow*>(form.Native());
  window->acceptFiles = accept;
  window->setAcceptDrops(accept);
}

unsigned DragQueryFile(DropHandle drop, unsigned index) {
  const auto* paths = Find(drop);
  if (!paths) return 0;
  // Tested before the index is used: for a drop of two files this gives 2, while index 2 is past
  // the end and gives 0.
  if (index == kDropQueryCount) return static_cast<unsigned>(paths->size());
  const DroppedPath p = DragQueryPath(drop, index);
  return p.path ? static_cast<unsigned>(p.path->size()) : 0;
}

DroppedPath DragQueryPath(DropHandle drop, unsigned index) {
  const auto* paths = Find(drop);
  if (!paths || index >= paths->size()) return {};
  const std::string& utf8 = (*paths)[index];
  // A name without a CP932 form still returns its UTF-8 path, so the caller can tell it from a
  // missing index.
  return {text::TryFromUtf8(utf8), utf8};
}

void DragFinish(DropHandle drop) { D().open.erase(drop); }

void PostFileDrop(std::vector<std::string> utf8Paths) { detail::PostDrop(std::move(utf8Paths)); }

namespace detail {

void PostDrop(std::vector<std::string> utf8Paths) {
  const DropHandle handle = D().next++;
  D().open.emplace(handle, std::move(utf8Paths));
  // Delivered from the message loop, as a posted message is, so that the drag has ended
  // before the hook opens boxes or loads files.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [handle] {
        Message msg{WM_DROPFILES, handle, 0};
        if (!Application::Deliver(msg)) DragFinish(handle);
      },
      Qt::QueuedConnection);
}

}  // namespace detail
}  // namespace ui
