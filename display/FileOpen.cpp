// OPEN: the user picks a file in the open-file dialog; it is shown and played.
#include "platform/text/PathText.h"
#include "shell/Bytetune_01.h"

namespace {

// Descriptions and patterns in pairs; the dialog offers them in this order.
const text::String& OpenFilter() {
  static const text::String filter =
      "(*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
      "(*.txt;*.htm;*.html)|*.txt;*.htm;*.html|"
      "(*.c;*.cpp;*.java;*.pas)|*.c;*.cpp;*.java;*.pas|"
      "(*.xls;*.doc;*.mdb)|*.xls;*.doc;*.mdb|"
      "(*.exe;*.dll)|*.exe;*.dll|"
      "(*.*;*.*)|*.*;*.*";
  return filter;
}

}  // namespace

void TfmBytetune_01::Btn_FileOpenClick(ui::Component* /*Sender*/) {
  const std::string& current = GV.CurrentFilePath;
  OpenDialog1->SetTitle("内容をメロディーとして聴きたいファイルを選択して下さい。"_sj);
  OpenDialog1->SetFilter(OpenFilter());
  OpenDialog1->SetInitialDirPath(text::FolderOf(current));
  OpenDialog1->SetFileNamePath(current);
  // The filter index is left alone: the first filter at first, then the user's last one.
  if (!OpenDialog1->Execute()) return;

  GV.SetCurrentFile(OpenDialog1->FileNameUtf8());
  LoadFile(GV.CurrentFilePath);
  btnPlayClick(btnPlay);
}
