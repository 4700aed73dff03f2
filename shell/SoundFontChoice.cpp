// The SoundFont that playback and the saved WAV files use: the program's own unless the user
// chose another through the File menu; the choice is kept in the own settings file.
#include "platform/error/Error.h"
#include "platform/text/PathText.h"
#include "shell/Bytetune_01.h"
#include "shell/OwnSettings.h"

namespace {

const text::String& SoundFontFilter() {
  static const text::String filter = "(*.sf2;*.sf3)|*.sf2;*.sf3|(*.*;*.*)|*.*;*.*";
  return filter;
}

}  // namespace

void TfmBytetune_01::CreateSoundFontEntry() {
  mnSoundFont = Make<ui::MenuItem>("mnSoundFont", *mnFile1, *mnSaveMelody);
  mnSoundFont->SetCaption("SoundFont を選択(&F)..."_sj);
  mnSoundFont->OnClick = [this](ui::Component* s) { mnSoundFontClick(s); };
}

void TfmBytetune_01::LoadOwnSoundFont() {
  const std::string soundFont = shell::OwnSettings::Load(OwnSettingsPath).Get(shell::kSoundFontKey);
  if (!soundFont.empty()) MediaPlayer1->Player().SetSoundFont(soundFont);
}

void TfmBytetune_01::mnSoundFontClick(ui::Component* /*Sender*/) {
  media::Player& player = MediaPlayer1->Player();
  const std::string current = player.SoundFont().empty() ? media::kProgramSoundFont : player.SoundFont();
  OpenDialog1->SetTitle("演奏に使う SoundFont ファイルを選択して下さい。"_sj);
  OpenDialog1->SetFilter(SoundFontFilter());
  OpenDialog1->SetInitialDirPath(text::FolderOf(current));
  OpenDialog1->SetFileNamePath(current);
  // The dialog is OPEN's too, which keeps the user's last filter there.
  const int openFilter = OpenDialog1->FilterIndex();
  OpenDialog1->SetFilterIndex(1);
  const bool chosen = OpenDialog1->Execute();
  OpenDialog1->SetFilterIndex(openFilter);
  if (!chosen) return;

  const std::string path = OpenDialog1->FileNameUtf8();
  // The melody that plays stops as STOP stops it: the next PLAY sounds with the new SoundFont,
  // which starts loading now.
  btnStopClick(btnStop);
  player.SetSoundFont(path);
  player.Prepare();
  shell::OwnSettings settings = shell::OwnSettings::Load(OwnSettingsPath);
  settings.Set(shell::kSoundFontKey, path);
  settings.Save(OwnSettingsPath);
}
