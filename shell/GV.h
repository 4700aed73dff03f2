#pragma once
// The one global record of the program: the settings block that "Bytetune.dat" stores, the
// option menus' entry arrays and tone programs, and the note list of the last conversion.
// Zero-filled at start and alive for the whole run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MenuTable.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace ui { class MenuItem; }

// The settings block: 306 bytes in the settings file, little-endian, in this field order.
struct TYPE_SETTINGS {
  std::uint32_t FolderTimeLow;   // creation stamp of the program folder, low half
  std::uint32_t FolderTimeHigh;  // and high half
  std::int32_t ZoomIndex;        // entry of the zoom list: 50 + 2k percent
  std::int32_t WindowTop;        // outer bounds of the main window; -1 when none were saved
  std::int32_t WindowLeft;
  std::int32_t WindowWidth;
  std::int32_t WindowHeight;
  std::int32_t SavedFlag;        // 1 in every file the program writes
  std::int32_t MethodIndex;      // checked reading-method entry, 0-1
  std::int32_t ScaleIndex;       // checked scale entry, 0-8
  std::int32_t RhythmIndex;      // checked rhythm entry, 0-5
  std::int32_t ToneIndex;        // checked tone entry, 0-4
  std::uint8_t CurrentFileLength;                  // bytes of the path, 0-255
  std::array<std::uint8_t, 255> CurrentFileChars;  // CP932; bytes past the length kept as read
  std::array<std::uint8_t, 2> Reserved;            // written back as read
};
inline constexpr std::size_t kSettingsFileSize = 306;
static_assert(offsetof(TYPE_SETTINGS, CurrentFileLength) == 48);
static_assert(offsetof(TYPE_SETTINGS, Reserved) + 2 == kSettingsFileSize);

inline constexpr int kMethodCount = engine::MethodMenu.Count();
inline constexpr int kScaleCount = engine::ScaleMenu.Count();
inline constexpr int kRhythmCount = engine::RhythmMenu.Count();
inline constexpr int kToneCount = engine::ToneMenu.Count();

struct TYPE_GV {
  TYPE_SETTINGS SettingsBlock;
  ui::MenuItem* MethodItems[kMethodCount];
  ui::MenuItem* ScaleItems[kScaleCount];
  ui::MenuItem* RhythmItems[kRhythmCount];
  ui::MenuItem* ToneItems[kToneCount];
  std::int32_t ToneProgram[kToneCount];  // General MIDI program per tone entry, from 0
  engine::NoteList Notes;

  // The current file: its path as the file system gives it, used for every access, and the
  // CP932 text of that path, which is what the window shows and the melody's track name holds.
  std::string CurrentFilePath;
  text::String CurrentFileText;

  // The current file's CP932 text.
  const text::String& CurrentFile() const { return CurrentFileText; }
  // Makes the file at the system path `path` the current file. The settings field holds its
  // CP932 text when that is exact and fits in 255 bytes, and is empty otherwise, so that a later
  // start never opens a file other than the one chosen.
  void SetCurrentFile(const std::string& path);
  // The current file from the settings field, as read at start-up: the first of its system
  // path candidates that exists (the plain conversion when none does).
  void RestoreCurrentFile();
};

extern TYPE_GV GV;
