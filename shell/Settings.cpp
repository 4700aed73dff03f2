// Reading and writing "Bytetune.dat", once at start-up and once at the end.
#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "shell/Bytetune_01.h"
#include "shell/DataFolder.h"
#include "shell/SettingsFile.h"

// A settings file that stands there but cannot be read (no permission, a read error) is
// reported, start-up goes on with the defaults, and the file is left as it is at the end: its
// contents are the user's, unknown to this run, and a later run may read them again.
void TfmBytetune_01::LoadSettings() {
  SettingsBytes bytes;
  try {
    if (!files::FileExists(SettingsPath) || files::FileSize(SettingsPath) != kSettingsFileSize) {
      DefaultSettings();
      return;
    }
    files::FileStream file(SettingsPath, files::FileStream::Mode::Read);
    file.Read(bytes.data(), bytes.size());
    file.Close();
  } catch (const platform::Error& e) {
    DefaultSettings();
    SettingsUnread = true;
    ui::Application::ShowException(e);
    return;
  }
  GV.SettingsBlock = DecodeSettings(bytes);
  // A file made for another folder (a copy of the program folder) counts as no file.
  const files::Stamp folder = files::FolderCreationTime(DataFolder(ProgramFolder()));
  if (folder.low != GV.SettingsBlock.FolderTimeLow || folder.high != GV.SettingsBlock.FolderTimeHigh) {
    DefaultSettings();
    return;
  }
  RepairSettingIndices(GV.SettingsBlock, DefaultZoomIndex);
}

void TfmBytetune_01::DefaultSettings() {
  TYPE_SETTINGS& s = GV.SettingsBlock;
  const files::Stamp folder = files::FolderCreationTime(DataFolder(ProgramFolder()));
  s.FolderTimeLow = folder.low;
  s.FolderTimeHigh = folder.high;
  s.ZoomIndex = DefaultZoomIndex;
  s.WindowTop = s.WindowLeft = s.WindowWidth = s.WindowHeight = -1;
  DefaultMenuIndices(s);
  s.CurrentFileLength = 0;
  s.SavedFlag = 0;
}

// The new file replaces the old one only once it is complete, so a failed save leaves the
// settings of the previous run in place.
void TfmBytetune_01::SaveSettings() {
  if (SettingsUnread) return;
  TYPE_SETTINGS& s = GV.SettingsBlock;
  s.ZoomIndex = cmbScale->ItemIndex();
  if (WindowState() == ui::WindowState::Normal) {
    s.WindowTop = Top();
    s.WindowLeft = Left();
    s.WindowWidth = Width();
    s.WindowHeight = Height();
  }
  s.SavedFlag = 1;
  const SettingsBytes bytes = EncodeSettings(s);
  files::ReplaceFile(SettingsPath, bytes.data(), bytes.size());
}
