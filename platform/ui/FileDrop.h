#pragma once
// Files dropped from a file manager. A form that accepts drops delivers each drop to the
// application's message hook as WM_DROPFILES with a drop handle in wParam; the hook queries
// the paths and releases the handle with DragFinish.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Sjis.h"

namespace ui {

class Form;

inline constexpr unsigned WM_DROPFILES = 563;
inline constexpr unsigned kDropQueryCount = 0xFFFFFFFF;
using DropHandle = std::uintptr_t;

// Lets the form take drops of files (true) or refuse them (false).
void DragAcceptFiles(Form& form, bool accept);

// With index kDropQueryCount: the number of dropped files. Otherwise the CP932 length in bytes
// of path `index` (0 when there is no such path or it has no CP932 form).
unsigned DragQueryFile(DropHandle drop, unsigned index);

struct DroppedPath {
  std::optional<text::String> path;  // CP932; nullopt when the name has no CP932 form
  std::string utf8;                  // the system's path, as the file manager gave it
};
// Path `index` of the drop; both empty when there is no such path.
DroppedPath DragQueryPath(DropHandle drop, unsigned index);

// Releases the drop; the handle is invalid afterwards.
void DragFinish(DropHandle drop);

// Hands the paths (UTF-8, as a file manager gives them) to the message hook as one drop, from
// the message loop: the program's own way into the same road as a drop from a file manager.
void PostFileDrop(std::vector<std::string> utf8Paths);

}  // namespace ui
