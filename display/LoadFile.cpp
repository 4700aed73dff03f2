// Showing a file in the display area: as a picture, as plain text or as a hexadecimal dump,
// chosen by the file name's extension.
#include <exception>

#include "display/FileKind.h"
#include "hexdump/HexDump.h"
#include "platform/files/Files.h"
#include "platform/picture/Picture.h"
#include "platform/text/PathText.h"
#include "shell/Bytetune_01.h"

namespace {

// The program's own report of a text or picture that could not be shown, naming the file by
// the CP932 text of its system path.
void ReportNotShown(const std::string& path) {
  ui::Application::MessageBox("このファルは表示できませんでした。\r\n\r\n   PATH = "_sj + text::TextOfPath(path).text,
                              "確認"_sj,
                              ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace

void TfmBytetune_01::LoadFile(const std::string& path) {
  const text::String shown = text::TextOfPath(path).text;
  ShowTitle(shown, false);
  const display::FileView view = display::ViewOf(shown);

  // Every load starts from an empty display area, so nothing of the previous file survives.
  Image1->Hide();
  Image1->ClearPicture();
  RichEdit1->Hide();
  RichEdit1->Clear();
  ImageShown = false;
  if (!files::FileExists(path)) return;

  // The hourglass while the file is shown; the arrow again however the load ends.
  ui::Application::SetCursor(ui::Cursor::HourGlass);
  const ui::Application::DefaultCursorAtExit cursor;
  switch (view) {
    case display::FileView::Text:
      // A large text is read on in the background; failing there, it is reported as here.
      RichEdit1->OnLoadError = [this, path](const platform::Error&) {
        RichEdit1->Hide();
        RichEdit1->Clear();
        ReportNotShown(path);
      };
      try {
        RichEdit1->SetByteColumns(false);
        RichEdit1->LoadFromFile(path);
        RichEdit1->Show();
      } catch (const std::exception&) {
        RichEdit1->Hide();
        RichEdit1->Clear();
        ReportNotShown(path);
      }
      break;
    case display::FileView::Picture:
      try {
        Image1->Show();
        const auto [boxWidth, boxHeight] = ImageFitBox();
        Image1->SetPicture(picture::LoadForView(path, boxWidth, boxHeight));
        NamePicture(path);
        ImageShown = true;
        LayoutImage();
      } catch (const std::exception&) {
        Image1->Hide();
        Image1->ClearPicture();
        ImageShown = false;
        ReportNotShown(path);
      }
      break;
    case display::FileView::Dump:
      // Not handled here: a file that cannot be read ends the caller's action with the error.
      RichEdit1->Show();
      // Every byte of the character part keeps one column, so that all the lines are as wide.
      RichEdit1->SetByteColumns(true);
      RichEdit1->SetText(HexDump(path));
      break;
  }
  pnlBase->Repaint();
}

text::String TfmBytetune_01::HexDump(const std::string& path) { return hexdump::HexDump(path); }
