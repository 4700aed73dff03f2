// Keys for the main window's actions, made after the designed components so that the zoom's
// indices of those stay as designed. Each key runs what clicking its button or entry runs.
#include "shell/Bytetune_01.h"

void TfmBytetune_01::CreateKeys() {
  auto bind = [this](const char* name, std::initializer_list<std::string_view> keys, ui::NotifyEvent action) {
    ui::ShortcutKey* key = Make<ui::ShortcutKey>(name, keys);
    key->OnKey = std::move(action);
    return key;
  };
  keyOpen = bind("keyOpen", {"Ctrl+O"}, [this](ui::Component*) { Btn_FileOpen->Click(); });
  keyPlay = bind("keyPlay", {"Ctrl+P"}, [this](ui::Component*) { btnPlay->Click(); });
  keyStop = bind("keyStop", {"Escape", "Media Stop"}, [this](ui::Component*) { btnStop->Click(); });
  keyExit = bind("keyExit", {"Ctrl+Q"}, [this](ui::Component*) { mnExit1->Click(); });
  keyUsage = bind("keyUsage", {"F1"}, [this](ui::Component*) { mnHelp_Usage->Click(); });
  // The entries show the keys that choose them, as Ctrl+S and F2 do beside theirs.
  mnExit1->SetShownKey("Ctrl+Q");
  mnHelp_Usage->SetShownKey("F1");
  // The keyboard's Play/Pause key is "Media Play" on X11; some keyboards send the toggle itself.
  keyPlayPause = bind("keyPlayPause", {"Media Play", "Toggle Media Play/Pause"}, [this](ui::Component*) { PlayOrPause(); });
  keyPause = bind("keyPause", {"Pause", "Media Pause"}, [this](ui::Component*) { PauseMelody(); });
}
