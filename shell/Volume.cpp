// The volume of playback, kept in "Bytetune.vol" beside the settings file as a decimal percent
// on one line: the designed settings block has no room for it.
#include <algorithm>
#include <charconv>
#include <string>

#include "perform/Perform.h"
#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "platform/mpris/MediaControls.h"
#include "shell/Bytetune_01.h"

namespace {

constexpr std::int64_t kLongestVolumeFile = 8;

}  // namespace

void TfmBytetune_01::LoadVolume() {
  int percent = 100;
  try {
    if (files::FileExists(VolumePath) && files::FileSize(VolumePath) <= kLongestVolumeFile) {
      std::string bytes(static_cast<std::size_t>(files::FileSize(VolumePath)), '\0');
      files::FileStream file(VolumePath, files::FileStream::Mode::Read);
      file.Read(bytes.data(), bytes.size());
      int value = 0;
      const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
      const std::string_view rest(end, static_cast<std::size_t>(bytes.data() + bytes.size() - end));
      if (ec == std::errc() && value >= 0 && value <= 100 && (rest.empty() || rest == "\n")) percent = value;
    }
  } catch (const platform::Error&) {
    // An unreadable volume file is as none: the volume is not worth a message at start-up.
  }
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
  const std::string line = std::to_string(percent) + "\n";
  try {
    // Kept by the system, not flushed to the disk: a slider that moves writes at every step.
    files::ReplaceFile(VolumePath, line.data(), line.size(), files::Durability::System);
  } catch (const platform::Error&) {
    // The volume holds for this run; a folder that cannot be written is reported by the
    // settings at the end.
  }
}
