// Start-up, first show, shutdown and the file drop of the main window.
#include <string>

#include "common/BytetuneCmnLayout.h"
#include "help/browse.h"
#include "perform/Perform.h"
#include "platform/ui/Screen.h"
#include "shell/Bytetune_01.h"
#include "shell/DataFolder.h"
#include "shell/OwnSettings.h"
#include "shell/SavedBounds.h"
#include "shell/ZoomList.h"

std::string TfmBytetune_01::ProgramFolder() const {
  const std::string& exe = ui::Application::ExeName();
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

void TfmBytetune_01::FormCreate(ui::Component* /*Sender*/) {
  ui::Application::SetOnMessage([this](ui::Message& msg, bool& handled) { ApplicationMessage(msg, handled); });
  ui::DragAcceptFiles(*this, true);
  FitImage = true;
  ImageShown = false;
  // The designed layout is recorded before any step below changes bounds or fonts: every
  // zoom starts again from it.
  BytetuneCmn::RecordLayout(*this, FormLayout);
  SetCaption("バイトチューン  Ver 1.3"_sj);

  SetColor(ui::Rgb(95, 95, 95));
  FirstShow = true;
  for (ui::Panel* bar : {pnlPlayerLeft, pnlPlayerRight, pnlPlayerTop, pnlPlayerBottom}) bar->SetColor(Color());

  edtTitle->Clear();
  Btn_Resize->SetTag(0);

  RichEdit1->SetAlign(ui::Alignment::Client);
  RichEdit1->Clear();
  RichEdit1->Hide();
  Image1->ClearPicture();
  Image1->Hide();
  ScrollBox1->SetColor(Color());

  const std::string folder = DataFolder(ProgramFolder());
  MidiPath = folder + "Bytetune.mid";
  SettingsPath = folder + "Bytetune.dat";
  CapturePath = folder + "Bytetune.bmp";
  OwnSettingsPath = folder + shell::kOwnSettingsFile;

  FillMenuArrays();

  MediaPlayer1->SetDeviceType(mediaplayer::DeviceType::Sequencer);
  MediaPlayer1->Player().SetNotify(true);
  MediaPlayer1->Player().SetWait(true);
  LoadOwnSoundFont();

  cmbScale->Clear();
  for (int n = shell::kZoomLowest; n <= shell::kZoomHighest; n += shell::kZoomStep) {
    const int index = cmbScale->Add(" " + std::to_string(n) + " %");
    if (n == shell::kZoomDesigned) {
      cmbScale->SetItemIndex(index);
      DefaultZoomIndex = index;
    }
  }

  LoadSettings();
  LoadVolume();

  const TYPE_SETTINGS& s = GV.SettingsBlock;
  mnMethod_ClickCmn(GV.MethodItems[s.MethodIndex]);
  mnOnkai_ClickCmn(GV.ScaleItems[s.ScaleIndex]);
  mnRzm_ClickCmn(GV.RhythmItems[s.RhythmIndex]);
  mnTone_ClickCmn(GV.ToneItems[s.ToneIndex]);

  cmbScale->SetItemIndex(s.ZoomIndex);

  // The last file is shown again, without playing it.
  GV.RestoreCurrentFile();
  LoadFile(GV.CurrentFilePath);
  EnableScaleItems();
}

void TfmBytetune_01::FormShow(ui::Component* /*Sender*/) {
  if (!FirstShow) return;
  SetWindowState(ui::WindowState::Normal);
  const TYPE_SETTINGS& s = GV.SettingsBlock;
  const shell::Bounds saved{s.WindowTop, s.WindowLeft, s.WindowWidth, s.WindowHeight};
  if (shell::SavedBoundsUsable(saved, PlayerOuterWidth(), PlayerOuterHeight(), ui::Screen::Width(),
                               ui::Screen::Height())) {
    SetTop(s.WindowTop);
    SetLeft(s.WindowLeft);
    SetWidth(s.WindowWidth);
    SetHeight(s.WindowHeight);
    ui::Screen::BringOntoPrimary(*this);
  } else {
    // Without saved bounds the window takes size mode 1, at the designed place; a screen too
    // small for it there (a high scale factor) has it moved up or left until it fits.
    Btn_ResizeClick(Btn_Resize);
    ui::Screen::FitOntoPrimary(*this);
  }
  // The browse window exists from the program's start on; a main window made on its own has
  // no Help list to fill.
  if (Fm_Browse)
    for (ui::MenuItem* item : {mnHelp_Bytetune, mnHelp_Usage, mnHelp_Uninstall, mnHelp_History})
      Fm_Browse->AddHelpEntry(MainMenu1, mnHelp, item);
  FirstShow = false;
}

void TfmBytetune_01::FormClose(ui::Component* /*Sender*/, ui::CloseAction& Action) {
  btnStopClick(btnStop);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    // The first failure keeps the window open, so the user can free space and close again;
    // a second failure is reported and the program ends with the previous file intact.
    if (!SaveFailed) {
      SaveFailed = true;
      throw;
    }
    ui::Application::ShowException(e);
  }
  ui::DragAcceptFiles(*this, false);
  ui::Application::FreeForm(Fm_Browse);
  if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
  Action = ui::CloseAction::Free;
}

void TfmBytetune_01::FormDestroy(ui::Component* /*Sender*/) {}

void TfmBytetune_01::FormResize(ui::Component* /*Sender*/) {}

void TfmBytetune_01::mnExit1Click(ui::Component* /*Sender*/) { Close(); }

void TfmBytetune_01::ApplicationMessage(ui::Message& Msg, bool& Handled) {
  if (Msg.msg != ui::WM_DROPFILES) {
    Handled = false;
    return;
  }
  const ui::DropHandle drop = Msg.wParam;
  Handled = true;
  struct Release {
    ui::DropHandle drop;
    ~Release() { ui::DragFinish(drop); }
  } release{drop};

  if (ui::DragQueryFile(drop, ui::kDropQueryCount) == 0) return;
  GV.SetCurrentFile(ui::DragQueryPath(drop, 0).utf8);
  LoadFile(GV.CurrentFilePath);
  btnPlayClick(btnPlay);
}
