/*
 * Builds the whole score in memory, then sends it to standard output or puts it in place of the
 * file at `path`.
 */
#include "tools/RenderScore.h"

#include "engine/core/MusicXml.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"
#include "tools/RenderFailure.h"
#include "tools/RenderOptions.h"
#include "tools/StandardStreams.h"

namespace render {

void WriteScore(const std::string& path, const text::String& trackName, const engine::NoteList& notes,
                const engine::Melody& melody, engine::ReadMethod method) {
  const std::string score = engine::BuildMusicXml(notes, trackName, melody, method);
  if (path == StandardStream) {
    WriteStandardOutput(score.data(), score.size());
    return;
  }
  try {
    // Must come before ReplaceFile, which would put a regular file where the pipe or device stood.
    if (files::SpecialFileExists(path))
      throw platform::FileOpenError(files::detail::NotRegularFileToWrite(path));
    files::ReplaceFile(path, score.data(), score.size(), files::Durability::System);
  } catch (const platform::Error& e) {
    // The platform's message on one line, in UTF-8.
    std::string reason;
    // Dropping CR and turning LF into a space makes one space of a CR LF pair.
    for (const char c : text::ToUtf8(e.Message()))
      if (c != '\r') reason += c == '\n' ? ' ' : c;
    throw RenderFailure{"cannot write " + path + ": " + reason};
  }
}

}  // namespace render
