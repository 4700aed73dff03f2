#include "engine/core/MusicXml.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "engine/core/Captions.h"
#include "engine/core/MenuTable.h"
#include "engine/core/MidiFile.h"
#include "engine/core/MusicXmlNotation.h"
#include "engine/core/MusicXmlSpelling.h"

namespace engine {
namespace {

using score::WrittenNote;

constexpr std::int32_t HarpProgram = 46;
constexpr std::int32_t MiddleC = 60;

// A page of A4 in tenths of a staff space (7 mm to 40 tenths), for the place of the credits.
constexpr int PageWidth = 1200, PageHeight = 1697, PageMargin = 85;

// `s` (UTF-8) as XML character data: the markup characters as references, and the control
// characters that XML 1.0 cannot hold as U+FFFD.
std::string Escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') out += "\xEF\xBF\xBD";
        else out += c;
    }
  }
  return out;
}

// Names of a written value in display units.
const char* TypeName(std::int32_t display) {
  static constexpr std::array<const char*, 11> Names = {"whole", "half", "quarter", "eighth", "16th", "32nd",
                                                        "64th", "128th", "256th", "512th", "1024th"};
  std::size_t k = 0;
  for (std::int32_t v = score::WholeDisplay; v > display && k + 1 < Names.size(); v /= 2) ++k;
  return Names[k];
}

const char* BeamName(score::Beam b) {
  switch (b) {
    case score::Beam::Begin: return "begin";
    case score::Beam::Continue: return "continue";
    case score::Beam::End: return "end";
    case score::Beam::ForwardHook: return "forward hook";
    case score::Beam::BackwardHook: return "backward hook";
    case score::Beam::None: break;
  }
  return "";
}

const char* AccidentalName(std::int32_t alter) {
  return alter > 0 ? "sharp" : alter < 0 ? "flat" : "natural";
}

// One part of the score: a tone colour and the time line of its notes.
struct Part {
  std::uint8_t channel;  // the MIDI file's channel of these notes
  std::int32_t program;
  std::vector<score::Sound> sounds;
  std::int32_t highest = -1;  // the highest key; -1 while no note sounds
};

void AddSound(Part& part, std::int32_t start, std::int32_t length, std::int32_t key) {
  if (key == 0 && !part.sounds.empty() && part.sounds.back().Key == 0) {
    part.sounds.back().Length += length;
    return;
  }
  part.sounds.push_back({start, length, key});
  if (key != 0) part.highest = std::max(part.highest, key);
}

// Which letters and octaves carry which accidental so far in a bar.
class BarAccidentals {
 public:
  explicit BarAccidentals(const score::Spelling& spelling) : spelling_(spelling) { Reset(); }
  void Reset() {
    for (std::size_t letter = 0; letter < 7; ++letter)
      current_[letter].fill(spelling_.SignatureAlter("CDEFGAB"[letter]));
  }
  // The accidental that a note of `pitch` shows, if any, and what it holds for the rest of the bar.
  bool Shows(const score::SpelledPitch& pitch) {
    std::int32_t& alter = current_[static_cast<std::size_t>(std::string_view("CDEFGAB").find(pitch.Step))]
                                  [static_cast<std::size_t>(std::clamp(pitch.Octave, 0, 9))];
    if (alter == pitch.Alter) return false;
    alter = pitch.Alter;
    return true;
  }

 private:
  const score::Spelling& spelling_;
  std::array<std::array<std::int32_t, 10>, 7> current_;
};

void WriteNote(std::string& out, const WrittenNote& n, const score::Spelling& spelling, BarAccidentals& accidentals) {
  out += "<note>";
  bool accidental = false;
  score::SpelledPitch pitch{};
  if (n.Key == 0) {
    out += n.MeasureRest ? "<rest measure=\"yes\"/>" : "<rest/>";
  } else {
    pitch = spelling.Of(n.Key);
    out += "<pitch><step>";
    out += pitch.Step;
    out += "</step>";
    if (pitch.Alter != 0) out += "<alter>" + std::to_string(pitch.Alter) + "</alter>";
    out += "<octave>" + std::to_string(pitch.Octave) + "</octave></pitch>";
    // A tied note takes the accidental of the note it continues and changes nothing after it.
    accidental = !n.TieStop && accidentals.Shows(pitch);
  }
  out += "<duration>" + std::to_string(n.Duration) + "</duration>";
  if (n.TieStop) out += "<tie type=\"stop\"/>";
  if (n.TieStart) out += "<tie type=\"start\"/>";
  if (!n.MeasureRest) {
    out += "<type>";
    out += TypeName(n.Display);
    out += "</type>";
    if (n.Dotted) out += "<dot/>";
  }
  if (accidental) {
    out += "<accidental>";
    out += AccidentalName(pitch.Alter);
    out += "</accidental>";
  }
  if (n.TupletActual != 0) {
    out += "<time-modification><actual-notes>" + std::to_string(n.TupletActual) + "</actual-notes><normal-notes>" +
           std::to_string(n.TupletNormal) + "</normal-notes>";
    // The tuplet's own value, where it is not the note's (an eighth in a triplet of quarters).
    if (n.NormalDisplay != n.Display) out += std::string("<normal-type>") + TypeName(n.NormalDisplay) + "</normal-type>";
    out += "</time-modification>";
  }
  for (std::size_t level = 0; level < score::MaxBeams && n.Beams[level] != score::Beam::None; ++level) {
    out += "<beam number=\"" + std::to_string(level + 1) + "\">";
    out += BeamName(n.Beams[level]);
    out += "</beam>";
  }
  if (n.TieStop || n.TieStart || n.TupletStart || n.TupletStop) {
    out += "<notations>";
    if (n.TieStop) out += "<tied type=\"stop\"/>";
    if (n.TieStart) out += "<tied type=\"start\"/>";
    if (n.TupletStart) out += "<tuplet type=\"start\" bracket=\"yes\"/>";
    if (n.TupletStop) out += "<tuplet type=\"stop\"/>";
    out += "</notations>";
  }
  out += "</note>\n";
}

// The instrument of a General MIDI program as the tone menu names it, and as MIDI and the
// MusicXML sound list name it.
struct Instrument {
  std::string_view menuName, midiName, sound;
};
Instrument InstrumentOf(std::int32_t program) {
  if (program == HarpProgram) return {ToneMenu.entries[1].caption, "Orchestral Harp", "pluck.harp"};
  return {ToneMenu.entries[2].caption, "Koto", "pluck.koto"};
}

// A text of the first page, `justify` "center" in the middle or "right" at the right margin.
void WriteCredit(std::string& out, std::string_view type, const std::string& words, int y, int size,
                 std::string_view justify) {
  const int x = justify == "right" ? PageWidth - PageMargin : PageWidth / 2;
  out += "<credit page=\"1\"><credit-type>";
  out += type;
  out += "</credit-type><credit-words default-x=\"" + std::to_string(x) + "\" default-y=\"" + std::to_string(y) +
         "\" font-size=\"" + std::to_string(size) + "\" justify=\"" + std::string(justify) + "\" valign=\"top\">" +
         Escaped(words) + "</credit-words></credit>\n";
}

}  // namespace

std::string ScoreTitle(const text::String& currentFile) {
  const std::size_t sep = text::FindLastSeparator(currentFile, "/");
  return text::ToUtf8(OnOneLine(sep == text::String::npos ? currentFile : currentFile.substr(sep + 1)));
}

std::string ChoiceLine(const Melody& melody, ReadMethod method) {
  auto entry = [](const auto& menu, std::int32_t index) {
    return MenuLabel(menu.entries.at(static_cast<std::size_t>(index)).caption);
  };
  return entry(MethodMenu, static_cast<std::int32_t>(method)) + " " + entry(ScaleMenu, melody.Scale) + " " +
         entry(RhythmMenu, melody.Rhythm) + " " + entry(ToneMenu, melody.Tone);
}

std::string BuildMusicXml(const NoteList& notes, const text::String& currentFile, const Melody& melody,
                          ReadMethod method) {
  const bool split = melody.Tone == 3 || melody.Tone == 4;
  const std::int32_t splitCode = split ? SplitCode(notes.CodeMin, notes.CodeMax) : 0;
  std::array<Part, 2> channels = {Part{0, ChannelProgram(0, melody), {}}, Part{1, ChannelProgram(1, melody), {}}};
  std::int32_t time = 0;
  for (std::int32_t j = 0; j < notes.NoteCount && j < MaxNotes; ++j) {
    const std::int32_t code = notes.NoteCodes[static_cast<std::size_t>(j)];
    if (code < 0) break;
    const std::int32_t length = notes.NoteLengths[static_cast<std::size_t>(j)];
    if (length <= 0 || score::WholeUnits % length != 0)
      throw std::invalid_argument("score: a note length of 1/" + std::to_string(length) + " cannot be written");
    const std::int32_t units = score::WholeUnits / length;
    const std::int32_t key = MidiKeyOf(code, melody);
    const std::uint8_t channel = NoteChannel(code, melody, splitCode);
    for (Part& part : channels) AddSound(part, time, units, part.channel == channel ? key : 0);
    time += units;
  }
  // The tone colours that sound, the high part first; with no sounding note, the part that the
  // MIDI file's rests are on.
  std::vector<const Part*> parts;
  for (const Part& part : channels)
    if (part.highest >= 0) parts.push_back(&part);
  if (parts.empty()) parts.push_back(&channels[NoteChannel(0, melody, splitCode)]);

  const score::Meter meter = score::MeterOf(melody.Rhythm);
  const std::int32_t bars = std::max<std::int32_t>(1, (time + meter.BarUnits() - 1) / meter.BarUnits());
  const score::Spelling spelling(melody.Scale, melody.Key);
  const std::string title = ScoreTitle(currentFile);

  std::string out;
  out.reserve(64 * 1024 + static_cast<std::size_t>(std::max(notes.NoteCount, 0)) * 200);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
         "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
         "<score-partwise version=\"3.1\">\n";
  if (!title.empty()) out += "<work><work-title>" + Escaped(title) + "</work-title></work>\n";
  out += "<identification><encoding><software>Bytetune</software></encoding></identification>\n";
  out += "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout><page-height>" +
         std::to_string(PageHeight) + "</page-height><page-width>" + std::to_string(PageWidth) +
         "</page-width></page-layout></defaults>\n";
  // The choice line stands below the title at the right, where notation programs that lay out
  // their own title frame keep it apart from the title.
  if (!title.empty()) WriteCredit(out, "title", title, PageHeight - 100, 20, "center");
  WriteCredit(out, "subtitle", ChoiceLine(melody, method), PageHeight - 160, 12, "right");

  out += "<part-list>\n";
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::string id = "P" + std::to_string(p + 1);
    const Instrument instrument = InstrumentOf(parts[p]->program);
    out += "<score-part id=\"" + id + "\"><part-name>" + MenuLabel(instrument.menuName) + "</part-name>";
    out += "<score-instrument id=\"" + id + "-I1\"><instrument-name>" + std::string(instrument.midiName) +
           "</instrument-name><instrument-sound>" + std::string(instrument.sound) +
           "</instrument-sound></score-instrument>";
    out += "<midi-instrument id=\"" + id + "-I1\"><midi-channel>" + std::to_string(parts[p]->channel + 1) +
           "</midi-channel><midi-program>" + std::to_string(parts[p]->program + 1) +
           "</midi-program></midi-instrument></score-part>\n";
  }
  out += "</part-list>\n";

  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Part& part = *parts[p];
    out += "<part id=\"P" + std::to_string(p + 1) + "\">\n";
    const std::vector<score::WrittenBar> written = score::WriteBars(part.sounds, bars, meter);
    BarAccidentals accidentals(spelling);
    for (std::int32_t bar = 0; bar < bars; ++bar) {
      out += "<measure number=\"" + std::to_string(bar + 1) + "\">\n";
      if (bar == 0) {
        // A part that stays below middle C is written in the bass clef, any other in the treble.
        const bool bass = part.highest >= 0 && part.highest < MiddleC;
        out += "<attributes><divisions>" + std::to_string(score::Divisions) + "</divisions><key><fifths>" +
               std::to_string(spelling.Fifths()) + "</fifths>" +
               (spelling.HasKeySignature() ? "<mode>major</mode>" : "") + "</key><time><beats>" +
               std::to_string(meter.Beats) + "</beats><beat-type>" + std::to_string(meter.BeatType) +
               "</beat-type></time><clef>" + (bass ? "<sign>F</sign><line>4</line>" : "<sign>G</sign><line>2</line>") +
               "</clef></attributes>\n";
        if (p == 0) {
          const std::string tempo = std::to_string(melody.Tempo());
          out += "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
                 "<per-minute>" + tempo + "</per-minute></metronome></direction-type><sound tempo=\"" + tempo +
                 "\"/></direction>\n";
        }
      }
      accidentals.Reset();
      for (const WrittenNote& n : written[static_cast<std::size_t>(bar)]) WriteNote(out, n, spelling, accidentals);
      if (bar == bars - 1) out += "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>\n";
      out += "</measure>\n";
    }
    out += "</part>\n";
  }
  out += "</score-partwise>\n";
  return out;
}

}  // namespace engine
