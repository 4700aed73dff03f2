// The volume of playback, kept as "volume=N" (a decimal percent) in the program's own settings
// file beside the settings file: the designed settings block has no room for it.
#include <algorithm>
#include <charconv>
#include <string>

#include "perform/Perform.h"
#include "platform/error/Error.h"
#include "platform/mpris/MediaControls.h"
#include "shell/Bytetune_01.h"
#include "shell/OwnSettings.h"

void TfmBytetune_01::LoadVolume() {
  int percent = 100;
  const std::string value = shell::OwnSettings::Load(OwnSettingsPath).Get(shell::kVolumeKey);
  int read = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), read);
  if (!value.empty() && ec == std::errc() && end == value.data() + value.size() && read >= 0 && read <= 100)
    percent = read;
  VolumePercent = percent;
  MediaPlayer1->Player().SetVolume(percent / 100.0);
}

void TfmBytetune_01::SetVolume(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == VolumePercent) return;
  VolumePercent = percent;
  MediaPlayer1->Player().SetVolume(percent / 100.0);
  if (Fm_Perform) Fm_Perform->ShowVolume(percent);
  if (MediaControls1) MediaControls1->StateChanged();
  try {
    shell::OwnSettings settings = shell::OwnSettings::Load(OwnSettingsPath);
    settings.Set(shell::kVolumeKey, std::to_string(percent));
    settings.Save(OwnSettingsPath);
  } catch (const platform::Error&) {
    // The volume holds for this run; a folder that cannot be written is reported by the
    // settings at the end.
  }
}
