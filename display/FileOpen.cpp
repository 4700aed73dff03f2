// OPEN: the user picks a file in the open-file dialog; it is shown and played.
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

// The folder part of a path, with its trailing separator; empty when there is none.
text::String FolderOf(const text::String& path) {
  const std::size_t separator = text::FindLastSeparator(path, "/");
  return separator == text::String::npos ? text::String() : path.substr(0, separator + 1);
}

}  // namespace

void TfmBytetune_01::Btn_FileOpenClick(ui::Component* /*Sender*/) {
  const text::String current = GV.CurrentFile();
  OpenDialog1->SetTitle("内容をメロディーとして聴きたいファイルを選択して下さい。"_sj);
  OpenDialog1->SetFilter(OpenFilter());
  OpenDialog1->SetInitialDir(FolderOf(current));
  OpenDialog1->SetFileName(current);
  // The filter index is left alone: the first filter at first, then the user's last one.
  if (!OpenDialog1->Execute()) return;

  if (OpenDialog1->FileName().empty()) {
    // A name with a character that Shift-JIS lacks cannot be the current file.
    ReportUnusableName(OpenDialog1->FileNameUtf8());
    return;
  }
  GV.SetCurrentFile(OpenDialog1->FileName());
  LoadFile(GV.CurrentFile());
  btnPlayClick(btnPlay);
}
