// The main window as designed: every control and menu entry with its place, size, font, colour
// and caption, created in the designed order (the zoom scales components by that order).
#include <string_view>

#include "shell/Bytetune_01.h"
#include "shell/OptionMenuFields.h"

// Each Make call takes the parent's pointer, so a parent's field must be filled before its
// children are made. Moving or inserting a call shifts the creation order that the zoom relies on;
// a control that is not shown is therefore hidden, not left out.
void TfmBytetune_01::CreateControls() {
  using ui::Alignment;
  using ui::Bevel;

  pnlBase = Make<ui::Panel>("pnlBase", nullptr);
  pnlBase->SetAlign(Alignment::Client);
  pnlBase->SetCaption(" "_sj);

  // Takes the top 72 pixels of pnlBase; ScrollBox1, aligned Client further down, gets what remains
  // below.
  pnlTitle = Make<ui::Panel>("pnlTitle", pnlBase);
  pnlTitle->SetHeight(72);
  pnlTitle->SetAlign(Alignment::Top);
  pnlTitle->SetBevelOuter(Bevel::Lowered);
  pnlTitle->SetFont(ui::DesignFont(ui::GothicFace(), -13));

  Label1 = Make<ui::Label>("Label1", pnlTitle);
  Label1->SetAutoSize(false);
  Label1->SetBounds(536, 40, 49, 17);
  Label1->SetFont(ui::DesignFont(ui::MinchoFace(), -12));
  Label1->SetCaption("拡大率"_sj);
  Label1->Hide();

  pnlPlayerOrg = Make<ui::Panel>("pnlPlayerOrg", pnlTitle);
  pnlPlayerOrg->SetBounds(1, 1, 344, 72);
  pnlPlayerOrg->SetBevelOuter(Bevel::Lowered);
  pnlPlayerOrg->SetCaption("pnlPlayerOrg"_sj);

  pnlPlayer = Make<ui::Panel>("pnlPlayer", pnlTitle);
  // The inset leaves room for the bars: 6 + 60 + 6 is the 72 of pnlTitle's height. Client
  // alignment then sets the real size.
  pnlPlayer->SetBounds(6, 6, 666, 60);
  pnlPlayer->SetAlign(Alignment::Client);
  pnlPlayer->SetBevelInner(Bevel::Lowered);

  edtTitle = Make<ui::Memo>("edtTitle", pnlPlayer);
  edtTitle->SetHeight(23);
  edtTitle->SetAlign(Alignment::Top);
  edtTitle->SetColor(ui::colors::Black);
  edtTitle->SetFont(ui::DesignFont(ui::GothicFace(), -13, ui::colors::Lime));
  // The line only displays text, so the Tab key passes it by.
  edtTitle->SetTabStop(false);

  Btn_FileOpen = Make<ui::Button>("Btn_FileOpen", pnlPlayer);
  // The buttons share the row at top 32, mostly edge to edge: OPEN ends at 9 + 51 = 60, PLAY at
  // 104 + 121 = 225 where STOP begins, and STOP at 276 where Btn_Resize begins. A changed width
  // means moving the neighbours too.
  Btn_FileOpen->SetBounds(9, 32, 51, 20);
  Btn_FileOpen->SetCaption("OPEN"_sj);

  Btn_Capture = Make<ui::Button>("Btn_Capture", pnlPlayer);
  Btn_Capture->SetBounds(60, 32, 33, 20);
  Btn_Capture->SetCaption("Cap"_sj);
  Btn_Capture->Hide();

  btnPlay = Make<ui::Button>("btnPlay", pnlPlayer);
  btnPlay->SetBounds(104, 32, 121, 20);
  btnPlay->SetFont(ui::DesignFont(ui::MinchoFace(), -13));
  btnPlay->SetCaption("PLAY"_sj);

  btnStop = Make<ui::Button>("btnStop", pnlPlayer);
  btnStop->SetBounds(225, 32, 51, 20);
  btnStop->SetFont(ui::DesignFont(ui::MinchoFace(), -13));
  btnStop->SetCaption("STOP"_sj);

  Btn_Resize = Make<ui::Button>("Btn_Resize", pnlPlayer);
  Btn_Resize->SetBounds(276, 32, 27, 20);
  Btn_Resize->SetCaption("⇔"_sj);

  Lab_Atr = Make<ui::Label>("Lab_Atr", pnlPlayer);
  Lab_Atr->SetLeft(326);
  Lab_Atr->SetTop(36);
  Lab_Atr->SetFont(ui::DesignFont(ui::GothicFace(), -13, ui::colors::Navy));

  Edt_Debug = Make<ui::Edit>("Edt_Debug", pnlPlayer);
  // Would lie across the title line if shown, hence hidden.
  Edt_Debug->SetBounds(264, 8, 225, 21);
  Edt_Debug->SetColor(ui::colors::Black);
  Edt_Debug->SetFontColor(ui::colors::White);
  Edt_Debug->Hide();

  // Hidden, yet still needed: ZoomFactor takes the zoom from the entry chosen here.
  cmbScale = Make<ui::ComboBox>("cmbScale", pnlTitle);
  cmbScale->SetBounds(568, 42, 73, 21);
  cmbScale->SetFont(ui::DesignFont(ui::MinchoFace(), -13));
  cmbScale->Hide();

  // Four bars around the player, 5 pixels thick, that frame it in the window's colour.
  const std::pair<ui::Panel**, std::pair<const char*, Alignment>> bars[] = {
      {&pnlPlayerTop, {"pnlPlayerTop", Alignment::Top}},
      {&pnlPlayerLeft, {"pnlPlayerLeft", Alignment::Left}},
      {&pnlPlayerBottom, {"pnlPlayerBottom", Alignment::Bottom}},
      {&pnlPlayerRight, {"pnlPlayerRight", Alignment::Right}},
  };
  // Each row holds the address of a window field, so the loop can fill that field once the bar
  // exists. The rows' order is the bars' creation order.
  for (const auto& [field, design] : bars) {
    ui::Panel* bar = Make<ui::Panel>(design.first, pnlTitle);
    // Alignment stretches a bar along its edge, so only one of the two 5s lasts, as its thickness.
    bar->SetBounds(0, 0, 5, 5);
    bar->SetAlign(design.second);
    bar->SetBevelOuter(Bevel::None);
    bar->SetColor(ui::colors::Gray);
    *field = bar;
  }

  ScrollBox1 = Make<ui::ScrollBox>("ScrollBox1", pnlBase);
  ScrollBox1->SetAlign(Alignment::Client);

  Image1 = Make<ui::ImageView>("Image1", ScrollBox1);
  Image1->SetBounds(0, 0, 105, 105);
  Image1->SetAutoSize(true);
  Image1->SetCenter(true);

  // Starts at the same corner of ScrollBox1 as Image1, so the two would overlap if both were
  // shown.
  RichEdit1 = Make<ui::TextView>("RichEdit1", ScrollBox1);
  RichEdit1->SetBounds(0, 0, 185, 89);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetColor(ui::colors::Silver);

  MediaPlayer1 = Make<mediaplayer::MediaPlayer>("MediaPlayer1");
}

// Both helpers take the field by reference and fill it before returning, so an entry can name its
// menu as parent in the next call. MainMenu1 must come first, as `top` dereferences it.
void TfmBytetune_01::CreateMenus() {
  MainMenu1 = Make<ui::MainMenu>("MainMenu1");
  auto top = [this](ui::MenuItem*& field, std::string_view name, const text::String& caption) {
    field = Make<ui::MenuItem>(name, *MainMenu1);
    field->SetCaption(caption);
  };
  auto sub = [this](ui::MenuItem*& field, ui::MenuItem* parent, std::string_view name,
                    const text::String& caption) {
    field = Make<ui::MenuItem>(name, *parent);
    field->SetCaption(caption);
  };

  top(mnFile1, "mnFile1", "File(&F)"_sj);
  sub(mnExit1, mnFile1, "mnExit1", "終了(&X)"_sj);

  // An option menu and its entries, named and captioned by the menu table.
  auto options = [&](ui::MenuItem*& menu, const auto& table, const auto& fields) {
    top(menu, table.name, text::FromUtf8(table.caption));
    // Field i and table entry i are paired by position alone: reordering one without the other
    // gives entries the wrong name and caption. The table needs at least as many entries as there
    // are fields.
    for (std::size_t i = 0; i < fields.size(); ++i)
      sub(this->*fields[i], menu, table.entries[i].name, text::FromUtf8(table.entries[i].caption));
    // Without the flag, no entry of the menu is checked here.
    if (table.firstCheckedAsDesigned) (this->*fields[0])->SetChecked(true);
  };
  options(mnMethod, engine::MethodMenu, shell::MethodFields);
  options(mnOnkai, engine::ScaleMenu, shell::ScaleFields);
  options(mnRzm, engine::RhythmMenu, shell::RhythmFields);
  options(mnTone, engine::ToneMenu, shell::ToneFields);

  top(mnOption, "mnOption", "Option(&O)"_sj);
  sub(mnResize2, mnOption, "mnResize2", "1. ウィンドウを初期サイズにする (&S)"_sj);
  sub(mnResetAtr, mnOption, "mnResetAtr", "2. テンポなどを初期状態に戻す (&R)"_sj);
  // Hides the whole menu, but its entries exist, so ConnectEvents can still wire mnResize2.
  mnOption->SetVisible(false);

  top(mnHelp, "mnHelp", "Help(&H)"_sj);
  sub(mnHelp_Bytetune, mnHelp, "mnHelp_Bytetune", "1. バイトチューンについて (&A)"_sj);
  sub(mnHelp_Usage, mnHelp, "mnHelp_Usage", "2. 使用方法 (&U)"_sj);
  sub(mnHelp_Uninstall, mnHelp, "mnHelp_Uninstall", "3. アンインストールについて (&U)"_sj);
  sub(mnHelp_History, mnHelp, "mnHelp_History", "4. 改版履歴 (&H)"_sj);

  SetMenu(MainMenu1);
  // Closes the designed order; CreateKeys and the later steps of the constructor add their
  // components behind it.
  OpenDialog1 = Make<ui::OpenDialog>("OpenDialog1");
}
