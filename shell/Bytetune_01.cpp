/*
 * Builds the main window, wires its events and takes it down again. The constructor creates the
 * controls, menus and keys first, because the naming and wiring steps go through the pointers
 * those steps fill. Each event gets a small lambda that holds `this` and passes the sender on to a
 * method of the window. The destructor detaches the window from the application, the performance
 * window and the global pointer.
 */
#include "shell/Bytetune_01.h"

#include "perform/Perform.h"

TfmBytetune_01* fmBytetune_01 = nullptr;

TfmBytetune_01::TfmBytetune_01() : ui::Form("fmBytetune_01") {
  SetCaption("バイトチューン"_sj);
  SetColor(ui::colors::Silver);
  SetFont(ui::DefaultFont());
  SetLeft(337);
  SetTop(189);
  SetWidth(688);
  SetHeight(369);
  CreateControls();
  CreateMenus();
  CreateKeys();
  NameControls();
  ConnectEvents();
  // What is made from here on does not exist yet when ConnectEvents runs, so it cannot be wired
  // there.
  CreatePerformanceEntry();
  CreateSaveComponents();
  CreateSoundFontEntry();
}

TfmBytetune_01::~TfmBytetune_01() {
  // The message hook belongs to the application, not to the window; it is cleared so that nothing
  // calls into a destroyed object.
  ui::Application::SetOnMessage(nullptr);
  if (Fm_Perform) Fm_Perform->ForgetPlayer();
  // Destroying another instance leaves the global pointer on the window it names.
  if (fmBytetune_01 == this) fmBytetune_01 = nullptr;
}

void TfmBytetune_01::ConnectEvents() {
  // Setting this inside the constructor is early enough, since FormCreate runs only after
  // construction.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnResize = [this](ui::Component* s) { FormResize(s); };
  mnExit1->OnClick = [this](ui::Component* s) { mnExit1Click(s); };
  Btn_FileOpen->OnClick = [this](ui::Component* s) { Btn_FileOpenClick(s); };
  Btn_Capture->OnClick = [this](ui::Component* s) { Btn_CaptureClick(s); };
  btnPlay->OnClick = [this](ui::Component* s) { btnPlayClick(s); };
  btnStop->OnClick = [this](ui::Component* s) { btnStopClick(s); };
  MediaPlayer1->OnNotify = [this](ui::Component* s) { MediaPlayer1Notify(s); };
  MediaPlayer1->OnSoundLost = [this](ui::Component* s) { MediaPlayer1SoundLost(s); };
  ScrollBox1->OnResize = [this](ui::Component* s) { ScrollBox1Resize(s); };
  Btn_Resize->OnClick = [this](ui::Component* s) { Btn_ResizeClick(s); };
  cmbScale->OnClick = [this](ui::Component* s) { cmbScaleClick(s); };
  mnResize2->OnClick = [this](ui::Component* s) { mnResizeClick(s); };
  mnHelp_Bytetune->OnClick = [this](ui::Component* s) { mnHelp_BytetuneClick(s); };
  mnHelp_Usage->OnClick = [this](ui::Component* s) { mnHelp_UsageClick(s); };
  mnHelp_Uninstall->OnClick = [this](ui::Component* s) { mnHelp_UninstallClick(s); };
  mnHelp_History->OnClick = [this](ui::Component* s) { mnHelp_HistoryClick(s); };
  // The lambda does not hold `item`: the shared handler learns from the sender which entry was
  // clicked.
  for (ui::MenuItem* item : {mnMethod_First, mnMethod_Zentai})
    item->OnClick = [this](ui::Component* s) { mnMethod_ClickCmn(s); };
  for (ui::MenuItem* item : {mnOnkai_File, mnOnkai_Okinawa, mnOnkai_MinyoIn, mnOnkai_MinyoYo, mnOnkai_Arabia,
                             mnOnkai_Gips, mnOnkai_Zen, mnOnkai_Han, mnOnkai_Maj})
    item->OnClick = [this](ui::Component* s) { mnOnkai_ClickCmn(s); };
  for (ui::MenuItem* item : {mnRzm_File, mnRzm_Impro, mnRzm_Skip, mnRzm_TanTataTanTan, mnRzm_Bolero, mnRzm_Kokiriko})
    item->OnClick = [this](ui::Component* s) { mnRzm_ClickCmn(s); };
  for (ui::MenuItem* item : {mnTone_File, mnTone_Harp, mnTone_Koto, mnTone_HarpKoto, mnTone_KotoHarp})
    item->OnClick = [this](ui::Component* s) { mnTone_ClickCmn(s); };
}
