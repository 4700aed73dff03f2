#include "tools/RenderJob.h"

#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/core/Conversion.h"
#include "engine/core/MenuTable.h"
#include "engine/core/MidiFile.h"
#include "engine/core/MusicXml.h"
#include "hexdump/HexDump.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"
#include "platform/media/Player.h"
#include "platform/text/PathText.h"
#include "tools/RenderFailure.h"
#include "tools/StandardStreams.h"

namespace render {

namespace {

// Writes the bytes to `path` as it stands when it is a stream, else through a new file that
// replaces it once whole (made again at every run: no wait for the disk).
void WriteOutput(const std::string& path, const void* data, std::size_t size) {
  if (StreamOutput::At(path)) {
    StreamOutput out(path);
    out.Write(data, size);
    out.Close();
    return;
  }
  Checked("cannot write ", path, [&] { files::ReplaceFile(path, data, size, files::Durability::System); });
}

void WriteDump(const Job& job, const std::string& dumpPath) {
  const text::String dump = Checked("cannot read ", job.file, [&] { return hexdump::HexDump(job.input); });
  if (dumpPath != StandardStream) return WriteOutput(dumpPath, dump.data(), dump.size());
  // Here "-" is a file of that name, as it has always been: standard output is the melody's
  // or the sound's.
  Checked("cannot write ", dumpPath, [&] { files::ReplaceFile(dumpPath, dump.data(), dump.size(), files::Durability::System); });
}

// Renders the melody at `midiPath` with `soundFont` (empty: the program's own) into the file at
// `soundPath`, made for `wavPath`; a failure to write it is told as that of `written`.
void RenderInto(const std::string& midiPath, const std::string& soundFont, const std::string& soundPath,
                const std::string& wavPath, const std::string& written) {
  try {
    media::RenderToWav(midiPath, soundPath, soundFont);
  } catch (const platform::PlayerError& e) {
    // A renderer that finds no output in its file could not write it (a full disk).
    if (e.Code() != media::kNoAudioOutput) throw RenderFailure{"cannot render " + wavPath + ": " + Reason(e)};
    throw platform::FileWriteError(files::detail::WriteFailed(written, 0));
  }
}

// Renders the melody at `midiPath` into `wavPath`, through a new file beside it that replaces
// it only once the sound is complete. A stream gets the sound once it is complete, from a
// scratch file: a WAV file's header is written last, where a stream cannot go back.
void WriteWav(const std::string& midiPath, const std::string& soundFont, const std::string& wavPath) {
  if (StreamOutput::At(wavPath)) {
    ScratchFile sound("cannot buffer the sound");
    Checked("cannot write ", wavPath, [&] { RenderInto(midiPath, soundFont, sound.Path(), wavPath, TemporaryFolder()); });
    StreamOutput out(wavPath);
    out.Write(sound);
    out.Close();
    return;
  }
  Checked("cannot write ", wavPath, [&] {
    files::PendingFile wav(wavPath);
    RenderInto(midiPath, soundFont, wav.TempPath(), wavPath, wavPath);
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
  out << "file: " << Escaped(file) << "\n"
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
  const std::string folder = files::FolderOf(path);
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
    const std::vector<std::uint8_t> melody = engine::BuildMidiFile(notes, job.trackName, m);
    WriteOutput(job.output, melody.data(), melody.size());
    // A melody sent to a stream is rendered from a scratch copy.
    std::optional<ScratchFile> scratch;
    if (options.Wav && StreamOutput::At(job.output)) {
      scratch.emplace("cannot buffer the melody");
      scratch->Write(melody.data(), melody.size());
    }
    if (options.Wav) WriteWav(scratch ? scratch->Path() : job.output, options.SoundFont, *options.Wav);
    if (options.MusicXml) {
      const std::string score = engine::BuildMusicXml(notes, job.trackName, m, options.Menus.Method);
      WriteOutput(*options.MusicXml, score.data(), score.size());
    }
    if (options.Dump) WriteDump(job, *options.Dump);
    if (options.Info) outcome.out = Info(job.file, m, notes);
    outcome.ok = true;
  } catch (const RenderFailure& f) {
    outcome.err = MessageLine(f.text);
  }
  return outcome;
}

}  // namespace render
