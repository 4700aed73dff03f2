// bytetune-render: the melody engine on the command line. Writes for each FILE exactly the MIDI
// file that the program writes for it with the same menu choices.

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/HexDump.h"
#include "engine/core/Conversion.h"
#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/media/Player.h"
#include "tools/MenuCaptions.h"
#include "tools/RenderOptions.h"

namespace {

// A FILE that cannot be rendered; the text names what failed (UTF-8).
struct RenderError {
  std::string text;
};

// The name part of a path (after its last "/").
std::string NamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WriteDump(const std::string& file, const std::string& dumpPath) {
  const text::String dump = display::HexDump(file);
  files::FileStream out(dumpPath, files::FileStream::Mode::Create);
  out.Write(dump.data(), dump.size());
  out.Close();
}

void PrintInfo(const std::string& file, const engine::Melody& m, const engine::NoteList& notes) {
  std::cout << "file: " << file << "\n"
            << "scale: " << render::ScaleCaptions.at(static_cast<std::size_t>(m.Scale)) << "\n"
            << "rhythm: " << render::RhythmCaptions.at(static_cast<std::size_t>(m.Rhythm)) << "\n"
            << "tone: " << render::ToneCaptions.at(static_cast<std::size_t>(m.Tone)) << "\n"
            << "key: " << m.Key << "\n"
            << "tempo: " << m.Tempo() << "\n"
            << "notes: " << notes.NoteCount << "\n";
}

class Renderer {
 public:
  explicit Renderer(const render::RenderOptions& options) : options_(options) {}

  // Renders one FILE; false (with the reason on stderr) when it failed. Names on the command
  // line are system paths, used as given; the track name holds the CP932 text of FILE, as the
  // program's does, so a name without a CP932 form still renders.
  bool Render(const std::string& file) {
    try {
      const std::string output = options_.Output ? *options_.Output : NamePart(file) + ".mid";
      if (!outputs_.insert(output).second)
        throw RenderError{"\"" + output + "\" would replace the melody of an earlier FILE"};
      const engine::Melody melody = engine::ConvertFile(file, options_.Menus, *notes_, output);
      if (options_.Wav) media::RenderToWav(output, *options_.Wav);
      if (options_.Dump) WriteDump(file, *options_.Dump);
      if (options_.Info) PrintInfo(file, melody, *notes_);
      return true;
    } catch (const platform::Error& e) {
      Report(file, text::ToUtf8(e.Message()));
    } catch (const RenderError& e) {
      Report(file, e.text);
    }
    return false;
  }

 private:
  static void Report(const std::string& file, const std::string& reason) {
    std::cerr << "bytetune-render: " << file << ": " << reason << "\n";
  }

  const render::RenderOptions& options_;
  std::unique_ptr<engine::NoteList> notes_ = std::make_unique<engine::NoteList>();
  std::set<std::string> outputs_;  // melodies written in this run
};

}  // namespace

int main(int argc, char** argv) {
  render::RenderOptions options;
  try {
    options = render::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const render::UsageError& e) {
    std::cerr << "bytetune-render: " << e.what() << "\nTry 'bytetune-render --help'.\n";
    return 2;
  }
  if (options.Help) {
    std::cout << render::UsageText << std::flush;
    return std::cout ? 0 : 1;
  }
  Renderer renderer(options);
  bool ok = true;
  for (const std::string& file : options.Files) ok = renderer.Render(file) && ok;
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "bytetune-render: the information could not be written to standard output\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
