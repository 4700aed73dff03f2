// The main window as designed: every control and menu entry with its place, size, font, colour
// and caption, created in the designed order (the zoom scales components by that order).
#include "shell/Bytetune_01.h"

// The order of the Make calls matters: RecordLayout and ScaleLayout pair components with layout
// entries by index alone, so none may be added or removed between recording and scaling. This
// function and CreateMenus make 60 components together, within the 201 entries of MainFormLayout.
void TfmBytetune_01::CreateControls() {
  using ui::Alignment;
  using ui::Bevel;

  // Outermost container: the title panel takes its top edge and ScrollBox1 the remaining area.
  pnlBase = Make<ui::Panel>("pnlBase", nullptr);
  pnlBase->SetAlign(Alignment::Client);
  pnlBase->SetCaption(" "_sj);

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

  // The bounds agree with the frame made further down: 6 pixels at each edge hold a 5-pixel bar
  // and one pixel more, and 6 + 60 + 6 gives the title panel's height of 72.
  pnlPlayer = Make<ui::Panel>("pnlPlayer", pnlTitle);
  pnlPlayer->SetBounds(6, 6, 666, 60);
  pnlPlayer->SetAlign(Alignment::Client);
  pnlPlayer->SetBevelInner(Bevel::Lowered);

  edtTitle = Make<ui::Memo>("edtTitle", pnlPlayer);
  edtTitle->SetHeight(23);
  edtTitle->SetAlign(Alignment::Top);
  edtTitle->SetColor(ui::colors::Black);
  edtTitle->SetFont(ui::DesignFont(ui::GothicFace(), -13, ui::colors::Lime));
  // Keeps the title line out of the keyboard's tab order.
  edtTitle->SetTabStop(false);

  // Bounds are left, top, width, height. The buttons of a group touch: 9 + 51 = 60 is where
  // Btn_Capture starts, 104 + 121 = 225 where btnStop does, and 225 + 51 = 276 where Btn_Resize
  // does. A changed width means moving the neighbours to its right.
  Btn_FileOpen = Make<ui::Button>("Btn_FileOpen", pnlPlayer);
  Btn_FileOpen->SetBounds(9, 32, 51, 20);
  Btn_FileOpen->SetCaption("OPEN"_sj);

  Btn_Capture = Make<ui::Button>("Btn_Capture", pnlPlayer);
  Btn_Capture->SetBounds(60, 32, 33, 20);
  Btn_Capture->SetCaption("Cap"_sj);
  // Hidden, but it must still be created, since ConnectEvents assigns its click handler.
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

  // Only the corner is placed; unlike Label1, this label does not have automatic sizing turned
  // off, so no width or height is given.
  Lab_Atr = Make<ui::Label>("Lab_Atr", pnlPlayer);
  Lab_Atr->SetLeft(326);
  Lab_Atr->SetTop(36);
  Lab_Atr->SetFont(ui::DesignFont(ui::GothicFace(), -13, ui::colors::Navy));

  Edt_Debug = Make<ui::Edit>("Edt_Debug", pnlPlayer);
  Edt_Debug->SetBounds(264, 8, 225, 21);
  Edt_Debug->SetColor(ui::colors::Black);
  Edt_Debug->SetFontColor(ui::colors::White);
  Edt_Debug->Hide();

  // Holds the zoom choice even while hidden: SaveSettings takes ZoomIndex from its ItemIndex.
  // Entry k stands for 50 + 2k percent, so entry 25 is 100 percent.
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
  // The table holds the addresses of the window's fields, so each new bar is stored in its own
  // member. The order of the rows is also the order in which the bars enter the component list.
  for (const auto& [field, design] : bars) {
    ui::Panel* bar = Make<ui::Panel>(design.first, pnlTitle);
    // Alignment stretches a bar along its edge, so only one of the two fives lasts, as its
    // thickness.
    bar->SetBounds(0, 0, 5, 5);
    bar->SetAlign(design.second);
    bar->SetBevelOuter(Bevel::None);
    bar->SetColor(ui::colors::Gray);
    *field = bar;
  }

  ScrollBox1 = Make<ui::ScrollBox>("ScrollBox1", pnlBase);
  ScrollBox1->SetAlign(Alignment::Client);

  // The picture and the text view share the same corner of the scroll box; ImageShown tells
  // whether the current file is shown as a picture.
  Image1 = Make<ui::ImageView>("Image1", ScrollBox1);
  Image1->SetBounds(0, 0, 105, 105);
  Image1->SetAutoSize(true);
  Image1->SetCenter(true);

  RichEdit1 = Make<ui::TextView>("RichEdit1", ScrollBox1);
  RichEdit1->SetBounds(0, 0, 185, 89);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetColor(ui::colors::Silver);

  // Made without a parent control. The player has no bounds, so its layout entry stays zero and
  // scaling skips it.
  MediaPlayer1 = Make<ui::MediaPlayer>("MediaPlayer1");
}

// Both helpers take the field by reference and store the new entry there at once. A menu must
// therefore be made before its entries, whose creation dereferences it, and MainMenu1 before
// everything else.
void TfmBytetune_01::CreateMenus() {
  MainMenu1 = Make<ui::MainMenu>("MainMenu1");
  auto top = [this](ui::MenuItem*& field, const char* name, const text::String& caption) {
    field = Make<ui::MenuItem>(name, *MainMenu1);
    field->SetCaption(caption);
  };
  auto sub = [this](ui::MenuItem*& field, ui::MenuItem* parent, const char* name, const text::String& caption) {
    field = Make<ui::MenuItem>(name, *parent);
    field->SetCaption(caption);
  };

  top(mnFile1, "mnFile1", "File(&F)"_sj);
  sub(mnExit1, mnFile1, "mnExit1", "終了(&X)"_sj);

  // Within each option menu the captions count from 1 while tags and stored indices count from 0,
  // so "2." here is MethodIndex 1, the default. The order has to match the arrays in
  // FillMenuArrays.
  top(mnMethod, "mnMethod", "読込部分(&G)"_sj);
  sub(mnMethod_First, mnMethod, "mnMethod_First", "1. 画像の先頭部分"_sj);
  sub(mnMethod_Zentai, mnMethod, "mnMethod_Zentai", "2. 画像全体を均等に"_sj);

  top(mnOnkai, "mnOnkai", "音階(&S)"_sj);
  sub(mnOnkai_File, mnOnkai, "mnOnkai_File", "1. 画像の音階"_sj);
  sub(mnOnkai_Okinawa, mnOnkai, "mnOnkai_Okinawa", "2. 沖縄"_sj);
  sub(mnOnkai_MinyoIn, mnOnkai, "mnOnkai_MinyoIn", "3. 民謡 (陰)"_sj);
  sub(mnOnkai_MinyoYo, mnOnkai, "mnOnkai_MinyoYo", "4. 民謡 (陽)"_sj);
  sub(mnOnkai_Arabia, mnOnkai, "mnOnkai_Arabia", "5. アラビア"_sj);
  // From this entry on (indices 5 to 8) FillMenuArrays hides the scales and EnableScaleItems
  // disables them.
  sub(mnOnkai_Gips, mnOnkai, "mnOnkai_Gips", "6. ジプシー"_sj);
  sub(mnOnkai_Zen, mnOnkai, "mnOnkai_Zen", "7. 全音階"_sj);
  sub(mnOnkai_Han, mnOnkai, "mnOnkai_Han", "8. 半音階"_sj);
  sub(mnOnkai_Maj, mnOnkai, "mnOnkai_Maj", "9. 長調"_sj);
  // Entry 0 is marked, in line with the ScaleIndex of 0 that DefaultSettings stores. The mark is
  // display only; the settings file keeps the index.
  mnOnkai_File->SetChecked(true);

  top(mnRzm, "mnRzm", "リズム(&R)"_sj);
  sub(mnRzm_File, mnRzm, "mnRzm_File", "1. 画像のリズム"_sj);
  sub(mnRzm_Impro, mnRzm, "mnRzm_Impro", "2. 即興風に"_sj);
  sub(mnRzm_Skip, mnRzm, "mnRzm_Skip", "3. 跳ねる"_sj);
  sub(mnRzm_TanTataTanTan, mnRzm, "mnRzm_TanTataTanTan", "4. ﾀﾝ・ﾀﾀ・ﾀﾝ・ﾀﾝ"_sj);
  sub(mnRzm_Bolero, mnRzm, "mnRzm_Bolero", "5. ﾗﾍﾞﾙのボレﾛ"_sj);
  sub(mnRzm_Kokiriko, mnRzm, "mnRzm_Kokiriko", "6. こきりこ"_sj);
  mnRzm_File->SetChecked(true);

  top(mnTone, "mnTone", "音色(&T)"_sj);
  sub(mnTone_File, mnTone, "mnTone_File", "1. 画像の音色"_sj);
  sub(mnTone_Harp, mnTone, "mnTone_Harp", "2. ハープ"_sj);
  sub(mnTone_Koto, mnTone, "mnTone_Koto", "3. 筝"_sj);
  // The full-width ampersand is shown as text, whereas a plain one would mark an access key as in
  // the menu titles.
  sub(mnTone_HarpKoto, mnTone, "mnTone_HarpKoto", "4. ハープ ＆ 筝"_sj);
  sub(mnTone_KotoHarp, mnTone, "mnTone_KotoHarp", "5. 筝 ＆ ハープ"_sj);
  mnTone_File->SetChecked(true);

  top(mnOption, "mnOption", "Option(&O)"_sj);
  sub(mnResize2, mnOption, "mnResize2", "1. ウィンドウを初期サイズにする (&S)"_sj);
  sub(mnResetAtr, mnOption, "mnResetAtr", "2. テンポなどを初期状態に戻す (&R)"_sj);
  // Hides the whole menu, but its entries must exist because ConnectEvents uses mnResize2.
  mnOption->SetVisible(false);

  top(mnHelp, "mnHelp", "Help(&H)"_sj);
  sub(mnHelp_Bytetune, mnHelp, "mnHelp_Bytetune", "1. バイトチューンについて (&A)"_sj);
  sub(mnHelp_Usage, mnHelp, "mnHelp_Usage", "2. 使用方法 (&U)"_sj);
  sub(mnHelp_Uninstall, mnHelp, "mnHelp_Uninstall", "3. アンインストールについて (&U)"_sj);
  sub(mnHelp_History, mnHelp, "mnHelp_History", "4. 改版履歴 (&H)"_sj);

  SetMenu(MainMenu1);
  OpenDialog1 = Make<ui::OpenDialog>("OpenDialog1");
}
