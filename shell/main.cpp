// Bytetune: start-up of the program.
#include "help/browse.h"
#include "perform/Perform.h"
#include "shell/Bytetune_01.h"

int main(int /*argc*/, char** argv) {
  // The program takes no command line: the toolkit sees the program's name alone.
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  ui::Application::Initialize(argc, args);
  ui::Application::SetTitle("バイトチューン"_sj);
  ui::Application::CreateForm(fmBytetune_01);
  // The browse window stays hidden until a Help item shows a text; the zoom scales both windows.
  ui::Application::CreateForm(Fm_Browse);
  // The performance window likewise waits hidden for the File menu or F2.
  ui::Application::CreateForm(Fm_Perform);
  ui::Application::Guard([] { fmBytetune_01->ApplyZoom(); });
  ui::Application::Guard([] { fmBytetune_01->StartMediaControls(); });
  ui::Application::Run();
  ui::Application::Finalize();
  return 0;
}
