#pragma once
// The command line of bytetune-render.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MenuChoices.h"

namespace render {

// The name that stands for standard input as a FILE and for standard output as -o or --wav.
inline constexpr const char* StandardStream = "-";

struct RenderOptions {
  engine::MenuChoices Menus;             // a fresh settings file reads the whole file evenly
  std::optional<std::string> Output;     // -o: the melody's path, one FILE only; "-" = stdout
  std::optional<std::string> OutputDir;  // -d: the folder of every melody under its default name
  std::optional<std::string> Dump;       // --dump: the hex dump's path, one FILE only
  std::optional<std::string> Wav;        // --wav: the rendered sound's path, one FILE only; "-" = stdout
  std::optional<std::string> MusicXml;   // --musicxml: the score's path, one FILE only; "-" = stdout
  std::string SoundFont;                 // --soundfont: the SoundFont of --wav; empty = the program's own
  unsigned Jobs = 0;                     // --jobs: FILEs converted at once; 0 = one per core
  bool Force = false;                    // binary output to a terminal all the same
  bool Info = false;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Files;        // system paths as given; "-" = standard input
};

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Raises UsageError.
RenderOptions ParseOptions(const std::vector<std::string>& args);

// True when the options send binary data (a MIDI or WAV file) to standard output.
bool WritesBinaryToStandardOutput(const RenderOptions& options);

extern const char* const UsageText;

}  // namespace render
