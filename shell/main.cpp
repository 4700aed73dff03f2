// Bytetune: start-up of the program.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "help/browse.h"
#include "platform/ui/DesktopSession.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/FirstPaint.h"
#include "perform/Perform.h"
#include "shell/Bytetune_01.h"

namespace {

// The one argument the program takes, a file to open (the desktop entry's "Open with"), as a
// file manager would drop it: an absolute path. Everything is a file name, "-" at the start too.
std::string GivenFile(const char* arg) {
  const std::string path = arg;
  if (path.empty() || path.front() == '/') return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // "./song.txt" names the file as a file manager would, without the "." steps; ".." stays,
  // since a folder before it may be a link.
  std::filesystem::path named;
  for (const std::filesystem::path& part : absolute)
    if (part != ".") named /= part;
  return named.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (!ui::DesktopSessionAvailable()) {
    std::fprintf(stderr, "bytetune: no display to open a window on: Bytetune needs a desktop session "
                         "(X11 or Wayland)\n");
    return 1;
  }
  // The toolkit sees the program's name alone, so that none of its own options is taken.
  int toolkitArgc = 1;
  char* toolkitArgs[] = {argv[0], nullptr};
  ui::Application::Initialize(toolkitArgc, toolkitArgs);
  ui::Application::SetTitle("バイトチューン"_sj);
  ui::Application::CreateForm(fmBytetune_01);
  // The browse window stays hidden until a Help item shows a text; the zoom scales both windows.
  ui::Application::CreateForm(Fm_Browse);
  long double zoom = 1;  // the designed size where the zoom cannot be read (reported here)
  ui::Application::Guard([&zoom] {
    fmBytetune_01->ApplyZoom();
    zoom = fmBytetune_01->ZoomFactor();
  });
  ui::Application::Guard([] { fmBytetune_01->StartMediaControls(); });
  // A file given to the program is shown and played once the window is up, as a drop of that
  // one file; further arguments are ignored, as further files of a drop are.
  const std::optional<std::string> given = argc > 1 ? std::optional(GivenFile(argv[1])) : std::nullopt;
  {
    // The performance window waits hidden for the File menu or F2, so it is made only once the
    // main window is on the screen, zoomed as the others; the given file is dropped after it,
    // so that its melody reaches that window too.
    const ui::FirstPaintWatch later(*fmBytetune_01, [&given, zoom] {
      ui::Application::Guard([zoom] {
        ui::Application::CreateForm(Fm_Perform);
        Fm_Perform->Zoom(zoom);
      });
      if (given) ui::PostFileDrop({*given});
    });
    ui::Application::Run();
  }
  ui::Application::Finalize();
  return 0;
}
