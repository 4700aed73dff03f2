#pragma once
// The melody as a score for musicians: a MusicXML 3.1 partwise document (an uncompressed
// .musicxml file), made from the same note list, scale, key, tempo and tones as the MIDI file,
// so that a notation program plays it back note for note as the program does.

#include <string>

#include "engine/core/Melody.h"
#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace engine {

// The score's title: the file name part of the CP932 path text `currentFile` as the title line
// shows it (a line feed, carriage return or tab as a mark of its own), in UTF-8.
std::string ScoreTitle(const text::String& currentFile);

// The choice line in the menus' own words, as the title line lists it while the melody plays:
// the reading method, then the scale, rhythm and tone, each caption without its number and
// blanks ("画像全体を均等に 民謡(陰) 即興風に 筝"), in UTF-8.
std::string ChoiceLine(const Melody& melody, ReadMethod method);

// The whole document, UTF-8. One part for each tone colour that sounds (tones 3 and 4 split
// the notes between two as the MIDI file does), bars of the rhythm's metre filled exactly, the
// tempo as a metronome mark, the major scale with its key signature and the other scales with
// accidentals, one spelling per pitch class. Every note length in the list must divide 144
// (the lengths of the rhythms do); raises std::invalid_argument otherwise.
std::string BuildMusicXml(const NoteList& notes, const text::String& currentFile, const Melody& melody,
                          ReadMethod method);

}  // namespace engine
