#include "tools/RenderJob.h"

#include <set>
#include <sstream>
#include <string_view>

#include "engine/core/Conversion.h"
#include "engine/core/MenuTable.h"
#include "engine/core/MidiFile.h"
#include "hexdump/HexDump.h"
#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"
#include "platform/media/Player.h"
#include "platform/text/PathText.h"
#include "tools/RenderFailure.h"
#include "tools/StandardStreams.h"

namespace render {

namespace {

// The folder part of a path, "." when it has none.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The platform's message on one line, in UTF-8.
std::string Reason(const platform::Error& e) {
  std::string reason = text::ToUtf8(e.Message());
  for (std::size_t at; (at = reason.find("\r\n")) != std::string::npos;) reason.replace(at, 2, " ");
  return reason;
}

// Runs `step`, turning a platform error into a failure led by `lead` and `name`.
template <class Step>
auto Checked(const char* lead, const std::string& name, Step&& step) {
  try {
    return step();
  } catch (const platform::Error& e) {
    throw RenderFailure{std::string(lead) + name + ": " + Reason(e)};
  }
}

void WriteDump(const Job& job, const std::string& dumpPath) {
  const text::String dump = Checked("cannot read ", job.file, [&] { return display::HexDump(job.input); });
  Checked("cannot write ", dumpPath, [&] {
    files::FileStream out(dumpPath, files::FileStream::Mode::Create);
    out.Write(dump.data(), dump.size());
    out.Close();
  });
}

// Renders the melody at `midiPath` into `wavPath`, through a new file beside it that replaces
// it only once the sound is complete; "-" writes to standard output.
void WriteWav(const std::string& midiPath, const std::string& wavPath, const std::string& soundFont) {
  if (wavPath == StandardStream) {
    Checked("cannot render ", wavPath, [&] { return media::RenderToWav(midiPath, wavPath, soundFont); });
    return;
  }
  Checked("cannot write ", wavPath, [&] {
    files::PendingFile wav(wavPath);
    try {
      media::RenderToWav(midiPath, wav.TempPath(), soundFont);
    } catch (const platform::PlayerError& e) {
      // A renderer that finds no output in its file could not write it (a full disk).
      if (e.Code() != media::kNoAudioOutput) throw RenderFailure{"cannot render " + wavPath + ": " + Reason(e)};
      throw platform::FileWriteError(files::detail::WriteFailed(wavPath, 0));
    }
    wav.Commit(files::Durability::System);
  });
}

// The caption of entry `index` of `menu`, as UTF-8 for the terminal.
template <std::size_t N>
std::string_view Caption(const engine::OptionMenu<N>& menu, std::int32_t index) {
  return menu.entries.at(static_cast<std::size_t>(index)).caption;
}

std::string Info(const std::string& file, const engine::Melody& m, const engine::NoteList& notes) {
  std::ostringstream out;
  out << "file: " << file << "\n"
      << "scale: " << Caption(engine::ScaleMenu, m.Scale) << "\n"
      << "rhythm: " << Caption(engine::RhythmMenu, m.Rhythm) << "\n"
      << "tone: " << Caption(engine::ToneMenu, m.Tone) << "\n"
      << "key: " << m.Key << "\n"
      << "tempo: " << m.Tempo() << "\n"
      << "notes: " << notes.NoteCount << "\n";
  return out.str();
}

// Checked before anything is written, so that the reason is the missing folder and not what
// the synthesizer makes of a file it cannot create.
void CheckFolderOf(const std::string& path) {
  const std::string folder = FolderPart(path);
  if (!files::FolderExists(folder))
    throw RenderFailure{"cannot write " + path + ": the folder " + folder + " does not exist"};
}

}  // namespace

std::vector<Job> PlanJobs(const RenderOptions& options, const std::string& standardInput) {
  std::vector<Job> jobs;
  std::set<std::string> outputs;
  for (const std::string& file : options.Files) {
    Job job;
    job.file = file;
    const bool fromStdin = file == StandardStream;
    job.input = fromStdin ? standardInput : file;
    job.trackName = fromStdin ? text::String("stdin") : text::TextOfPath(file).text;
    const std::string name = (fromStdin ? std::string("stdin") : text::NameOf(file)) + ".mid";
    if (options.Output) job.output = *options.Output;
    else if (options.OutputDir) job.output = *options.OutputDir + "/" + name;
    else job.output = name;
    if (!outputs.insert(job.output).second)
      job.failure = "cannot write " + job.output + " for " + file + ": it would replace the melody of an earlier FILE";
    jobs.push_back(std::move(job));
  }
  return jobs;
}

Outcome RunJob(const RenderOptions& options, const Job& job, engine::NoteList& notes) {
  Outcome outcome;
  try {
    if (!job.failure.empty()) throw RenderFailure{job.failure};
    if (options.Wav && *options.Wav != StandardStream) CheckFolderOf(*options.Wav);
    const engine::Melody m =
        Checked("cannot read ", job.file, [&] { return engine::ComposeFile(job.input, options.Menus, notes); });
    std::string midiPath = job.output;
    std::unique_ptr<files::PendingFile> scratch;  // the melody for the WAV when it goes to stdout
    if (job.output == StandardStream) {
      const std::vector<std::uint8_t> bytes = engine::BuildMidiFile(notes, job.trackName, m);
      WriteStandardOutput(bytes.data(), bytes.size());
      if (options.Wav) {
        const std::string temporary = TemporaryFolder() + "/bytetune-melody.mid";
        scratch = Checked("cannot write ", temporary, [&] {
          // Never committed: the new file beside the name is the scratch, removed at the end.
          auto file = std::make_unique<files::PendingFile>(temporary);
          file->Write(bytes.data(), bytes.size());
          return file;
        });
        midiPath = scratch->TempPath();
      }
    } else {
      Checked("cannot write ", job.output, [&] { engine::WriteMidiFile(job.output, job.trackName, notes, m); });
    }
    if (options.Wav) WriteWav(midiPath, *options.Wav, options.SoundFont);
    if (options.Dump) WriteDump(job, *options.Dump);
    if (options.Info) outcome.out = Info(job.file, m, notes);
    outcome.ok = true;
  } catch (const RenderFailure& f) {
    outcome.err = "bytetune-render: " + f.text + "\n";
  }
  return outcome;
}

}  // namespace render
