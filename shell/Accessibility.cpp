// What a screen reader says of the main window's controls whose look says little by itself:
// the title line, the choice line, the picture, the text view and the size-mode button. The
// title line and the debug field show what the program writes there: read-only text.
#include <string>

#include "platform/text/PathText.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::NameControls() {
  edtTitle->SetAccessibleName("タイトル行"_sj);
  edtTitle->SetAccessibleDescription("ファイル名と再生の状態"_sj);
  edtTitle->SetReadOnly(true);
  Edt_Debug->SetReadOnly(true);
  Lab_Atr->SetAccessibleName("選択"_sj);
  Lab_Atr->SetAccessibleDescription("メロディーに使った音階、リズム、音色"_sj);
  Image1->SetAccessibleName("画像"_sj);
  Image1->SetAccessibleDescription("表示中のファイルの画像"_sj);
  RichEdit1->SetAccessibleName("ファイルの内容"_sj);
  RichEdit1->SetAccessibleDescription("テキスト、または 16 進ダンプ"_sj);
  Btn_Resize->SetAccessibleName("ウィンドウの大きさ"_sj);
  Btn_Resize->SetAccessibleDescription("プレーヤーのみ、小さなサイズ、中ぐらいなサイズを切り替える"_sj);
}

void TfmBytetune_01::NamePicture(const std::string& path) {
  const text::String name = text::TextOfPath(text::NameOf(path)).text;
  Image1->SetAccessibleName(name);
  Image1->SetAccessibleDescription("表示中のファイルの画像、"_sj + std::to_string(Image1->Picture().Width()) + " × "_sj +
                                   std::to_string(Image1->Picture().Height()) + " ピクセル"_sj);
}
