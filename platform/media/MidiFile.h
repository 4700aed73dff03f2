#pragma once
// The melody as the player takes it: the bytes of a Standard MIDI File, read and checked once.
#include <string>
#include <string_view>

#include "platform/text/Sjis.h"

namespace media::detail {

// True for the layout of a Standard MIDI File: an "MThd" chunk of at least 6 bytes with
// format 0, 1 or 2, at least one track and a non-zero division, followed by chunks that all
// fit inside the file, at least one of them "MTrk". The events inside the tracks are not read.
bool IsStandardMidiFile(std::string_view bytes);

// The whole file's bytes; the file is closed again before this returns. Raises
// platform::PlayerError: kFileUnreadable when it cannot be read, kNotMidiFile when it is not a
// Standard MIDI File.
std::string ReadMidiFile(const text::String& path);

}  // namespace media::detail
