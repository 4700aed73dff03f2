#pragma once
// The --musicxml output of bytetune-render: the melody of one FILE as a score.
#include <string>

#include "engine/core/Melody.h"
#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace render {

// Writes the MusicXML score of the melody to `path` ("-" = standard output), titled after the
// CP932 text `trackName`, as the MIDI file is: a file is replaced only once complete, and a
// named pipe or a device there is refused. Raises RenderFailure.
void WriteScore(const std::string& path, const text::String& trackName, const engine::NoteList& notes,
                const engine::Melody& melody, engine::ReadMethod method);

}  // namespace render
