// The byte behind the sounding note, marked in the display area while the melody plays: in a
// dump its two digits and its character, in a text its character.
#include "display/FileKind.h"
#include "hexdump/HexDump.h"
#include "perform/Perform.h"
#include "shell/Bytetune_01.h"

void TfmBytetune_01::FollowSound() {
  const int note = MediaPlayer1->Now().note;
  if (note == SoundingNote) return;
  SoundingNote = note;
  const std::int64_t offset = note < 0 || !SoundingScore ? -1 : SoundingScore->Notes()[static_cast<std::size_t>(note)].Offset;
  // The view scrolls with the mark only while the roll follows the playhead.
  MarkSoundingByte(offset, Fm_Perform && Fm_Perform->Following());
}

void TfmBytetune_01::MarkSoundingByte(std::int64_t offset, bool reveal) {
  std::vector<ui::ByteRange> marks;
  const bool shown = offset >= 0 && RichEdit1->Visible() && GV.CurrentFile() == SoundingFile;
  const display::FileView view = display::ViewOf(SoundingFile);
  if (shown && view == display::FileView::Dump) {
    if (const std::optional<hexdump::DumpPlace> place = hexdump::DumpPlaceOf(offset))
      marks = {{textfile::ByteOffset(place->Hex), textfile::ByteOffset(place->Hex + 2)},
               {textfile::ByteOffset(place->Char), textfile::ByteOffset(place->Char + 1)}};
  } else if (shown && view == display::FileView::Text) {
    // A text is shown from the file itself: its bytes are the file's.
    const textfile::ByteOffset at(static_cast<std::uint64_t>(offset));
    marks = {{at, at + textfile::ByteCount(1)}};
  }
  RichEdit1->MarkBytes(marks, reveal);
}
