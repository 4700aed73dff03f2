/*
 * Turns the command-line arguments into one RenderOptions value, or raises UsageError with the
 * reason. ParseOptions goes through the arguments once from left to right, storing what it meets,
 * and checks the combinations only after the last one, so those checks do not depend on the order
 * of the options. Menu entries and counts pass through two number readers that accept a value only
 * when its whole text is a number in range. No file or stream is opened here: paths are kept as
 * given.
 */
#include "tools/RenderOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace render {

// The ranges here are written by hand, while MenuEntry takes its limits from the menus themselves:
// a menu that gains an entry needs this text changed too.
const char* const UsageText =
    "Usage: bytetune-render [options] FILE...\n"
    "Turns each FILE into a melody, a Standard MIDI File. A FILE of \"-\" is standard input.\n"
    "\n"
    "  --method head|spread   reading method (default spread)\n"
    "  --scale N              scale menu entry 0-8 (0 = from the file; 5-8 are the hidden scales)\n"
    "  --rhythm N             rhythm menu entry 0-5 (0 = from the file)\n"
    "  --tone N               tone menu entry 0-4 (0 = from the file)\n"
    "  -o, --output PATH      where the melody goes (only with one FILE); \"-\" is standard output;\n"
    "                         otherwise NAME.mid in the current folder, NAME being FILE's name\n"
    "                         (\"stdin\" for standard input)\n"
    "  -d, --output-dir DIR   write each melody as NAME.mid into DIR, created if missing\n"
    "  --dump PATH            also write the hex dump text of FILE (CP932, CR LF)\n"
    "  --wav PATH             also render the melody into a WAV file (44.1 kHz, 16-bit stereo), with\n"
    "                         the program's synthesizer and SoundFont, its fading end included;\n"
    "                         \"-\" is standard output\n"
    "  --musicxml PATH        also write the melody as a score, a MusicXML 3.1 file (one part per\n"
    "                         tone colour, the rhythm's bars and the tempo); \"-\" is standard output\n"
    "  --soundfont PATH       the SoundFont (.sf2 or .sf3) that --wav renders with, instead of the\n"
    "                         program's own (TimGM6mb)\n"
    "  -f, --force            write a MIDI or WAV file to standard output even when it is a terminal\n"
    "  -j, --jobs N           convert up to N FILEs at once (default: one per processor core);\n"
    "                         the melodies and messages are those of one FILE after another\n"
    "  --info                 print the scale, rhythm, tone, key, tempo and number of notes used\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "\n"
    "Messages go to standard error, each starting with \"bytetune-render: \"; with more than one\n"
    "FILE the last line counts the FILEs rendered and failed.\n"
    "Exit status: 0 when every FILE succeeded, 1 when one failed, 2 for a usage error (also for\n"
    "a MIDI or WAV file to a terminal without --force).\n";

namespace {

// An entry index of `menu`, for --scale, --rhythm and --tone.
template <std::size_t N>
std::int32_t MenuEntry(const std::string& option, const std::string& value, const engine::OptionMenu<N>& menu) {
  // Used for the message only; Holds decides what is accepted.
  const std::int32_t last = menu.Count() - 1;
  std::int32_t n = -1;
  const char* end = value.data() + value.size();
  auto [p, ec] = std::from_chars(value.data(), end, n);
  // Three ways to fail: ec reports text that starts with no number (also an empty value) or one
  // too large for the type, p != end reports leftovers ("3x" reads 3 and stops at the x), and
  // Holds rejects an entry outside the menu, such as -1. from_chars skips no blanks and takes no
  // plus sign, so " 3" and "+3" fail as well.
  if (ec != std::errc() || p != end || !menu.Holds(n))
    throw UsageError(option + " takes a menu entry from 0 to " + std::to_string(last) + ", not '" + value + "'");
  return n;
}

// A count of at least 1, for --jobs.
std::int64_t Count(const std::string& option, const std::string& value) {
  std::int64_t n = 0;
  const char* end = value.data() + value.size();
  auto [p, ec] = std::from_chars(value.data(), end, n);
  // The upper limit also makes the caller's cast to unsigned lossless. 5000000000 fits the 64-bit
  // n and is refused by this range; a number too long even for that is refused through ec, with
  // the same message.
  if (ec != std::errc() || p != end || n < 1 || n > 4096)
    throw UsageError(option + " takes a number from 1 to 4096, not '" + value + "'");
  return n;
}

}  // namespace

// A repeated option overwrites its earlier value, while FILEs add up in order. The first bad
// argument ends the parse, even when --help stands elsewhere on the line.
RenderOptions ParseOptions(const std::vector<std::string>& args) {
  RenderOptions o;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // The empty test must come before arg[0] is looked at. A lone "-" is a FILE, and after "--" so
    // is anything, for example "-x.bin".
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      o.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> inlineValue;  // --name=value
    // Only long options are split, at the first '=': "--wav=a=b.wav" gives the option "--wav" and
    // the value "a=b.wav". "-j=4" stays whole and ends as an unknown option.
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // Call it at most once per option, since without an inline value it moves i past the argument
    // it returns. That argument is taken even when it begins with '-', which is what lets "-o -"
    // work. "--wav=" gives an empty value, not a missing one.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      o.Help = true;
    } else if (arg == "--version") {
      o.Version = true;
    } else if (arg == "-f" || arg == "--force") {
      o.Force = true;
    } else if (arg == "-j" || arg == "--jobs") {
      o.Jobs = static_cast<unsigned>(Count(arg, value()));
    } else if (arg == "-d" || arg == "--output-dir") {
      o.OutputDir = value();
      // PlanJobs puts "/" between folder and name, so an empty folder would send the melodies to
      // the root folder.
      if (o.OutputDir->empty()) throw UsageError(arg + " needs a folder");
    } else if (arg == "--info") {
      o.Info = true;
    } else if (arg == "--method") {
      const std::string m = value();
      if (m == "head") o.Menus.Method = engine::ReadMethod::Head;
      else if (m == "spread") o.Menus.Method = engine::ReadMethod::Spread;
      else throw UsageError("--method takes head or spread, not '" + m + "'");
    } else if (arg == "--scale") {
      o.Menus.ScaleIndex = MenuEntry(arg, value(), engine::ScaleMenu);
    } else if (arg == "--rhythm") {
      o.Menus.RhythmIndex = MenuEntry(arg, value(), engine::RhythmMenu);
    } else if (arg == "--tone") {
      o.Menus.ToneIndex = MenuEntry(arg, value(), engine::ToneMenu);
    } else if (arg == "-o" || arg == "--output") {
      o.Output = value();
    } else if (arg == "--dump") {
      o.Dump = value();
    } else if (arg == "--wav") {
      o.Wav = value();
    } else if (arg == "--musicxml") {
      o.MusicXml = value();
    } else if (arg == "--soundfont") {
      o.SoundFont = value();
      // An empty SoundFont stands for the program's own, so an empty value would pass for the
      // option not being given.
      if (o.SoundFont.empty()) throw UsageError(arg + " needs a file");
    } else {
      throw UsageError("unknown option " + arg);
    }
    // Options that take a value have used the inline one by now; these flags never ask for it, so
    // "--info=yes" would otherwise be accepted with its value dropped.
    if (inlineValue && (arg == "--help" || arg == "--info" || arg == "--version" || arg == "--force"))
      throw UsageError(arg + " takes no value");
  }
  // Leaves before the checks below, so that --help works without a FILE.
  if (o.Help || o.Version) return o;
  if (o.Files.empty()) throw UsageError("no FILE given");
  // Each of these four options names a single path, which a second FILE would write over.
  if (o.Files.size() > 1 && o.Output) throw UsageError("-o is for one FILE only");
  if (o.Files.size() > 1 && o.Dump) throw UsageError("--dump is for one FILE only");
  if (o.Files.size() > 1 && o.Wav) throw UsageError("--wav is for one FILE only");
  if (o.Files.size() > 1 && o.MusicXml) throw UsageError("--musicxml is for one FILE only");
  if (!o.SoundFont.empty() && !o.Wav) throw UsageError("--soundfont goes with --wav");
  if (o.Output && o.OutputDir) throw UsageError("-o and -d cannot go together");
  // An option that was not given compares unequal to "-", so no test for its presence is needed.
  const bool midiOut = o.Output == StandardStream, wavOut = o.Wav == StandardStream;
  if (midiOut && wavOut) throw UsageError("-o - and --wav - cannot both write to standard output");
  // The --info lines go to standard output too and would mix with the binary data. --dump needs no
  // such check, because WriteDump takes "-" as an ordinary file name.
  if (o.Info && (midiOut || wavOut)) throw UsageError("--info cannot go with standard output as -o or --wav");
  if (o.MusicXml == StandardStream && (midiOut || wavOut || o.Info))
    throw UsageError("--musicxml - cannot share standard output with -o -, --wav - or --info");
  // One copy of standard input is made for the run, and its FILE is named "stdin".
  if (std::count(o.Files.begin(), o.Files.end(), StandardStream) > 1)
    throw UsageError("standard input (-) can be read only once");
  return o;
}

// A score on standard output does not count: it is text, which a terminal can show without
// --force.
bool WritesBinaryToStandardOutput(const RenderOptions& options) {
  return options.Output == StandardStream || options.Wav == StandardStream;
}

}  // namespace render
