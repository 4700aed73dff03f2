// The performance window through the real windows: the main window converts and plays (its
// sound sent nowhere, at the pace of real time), the performance window shows what plays.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/ui/Testing.h"
#include "tests/perform/PerformFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ProcessUntil;

// A sounding note of "Bytetune.mid" as the file itself says: read here only to check the roll.
struct FileNote {
  double start;
  double length;
  int key;
  int program;
};

std::vector<FileNote> NotesOfMidiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b.at(i)); };
  const int division = byte(12) << 8 | byte(13);
  std::size_t at = 22, end = 22 + (byte(18) << 24 | byte(19) << 16 | byte(20) << 8 | byte(21));
  double secondsPerTick = 0.5 / division;
  long tick = 0;
  double seconds = 0;
  int program[16] = {};
  unsigned status = 0;
  std::vector<FileNote> notes;
  std::map<int, std::size_t> sounding;  // key -> index in notes
  while (at < end) {
    long delta = 0;
    unsigned c;
    do {
      c = byte(at++);
      delta = delta << 7 | (c & 0x7F);
    } while (c & 0x80);
    tick += delta;
    seconds += delta * secondsPerTick;
    if (byte(at) & 0x80) status = byte(at++);
    if (status == 0xFF) {
      const unsigned type = byte(at++), length = byte(at++);
      if (type == 0x51) secondsPerTick = (byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2)) / 1e6 / division;
      at += length;
      continue;
    }
    const unsigned kind = status & 0xF0, channel = status & 0x0F;
    if (kind == 0xC0) {
      program[channel] = byte(at++);
      continue;
    }
    const int key = byte(at), velocity = byte(at + 1);
    at += 2;
    if (kind != 0x90) continue;
    if (velocity > 0) {
      sounding[key] = notes.size();
      notes.push_back({seconds, 0, key, program[channel]});
    } else if (auto it = sounding.find(key); it != sounding.end()) {
      notes[it->second].length = seconds - notes[it->second].start;
      sounding.erase(it);
    }
  }
  return notes;
}

class PerformWindow : public performtest::PerformFixture {
 protected:
  // Writes `bytes` as the current file and plays it as PLAY does.
  std::string Play(const std::string& name, const std::string& bytes) {
    const std::string path = UseFile(name, bytes);
    Seam(*fmBytetune_01).btnPlay->Click();
    return path;
  }
  static std::string Bytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return s;
  }
  media::Player& Player() { return Seam(*fmBytetune_01).MediaPlayer1->Player(); }
  ui::PianoRoll& Roll() { return *Fm_Perform->PianoRoll1; }
  std::string TimeLine() { return text::ToUtf8(Fm_Perform->lblTime->Caption()); }
};

// The entry sits above 終了 but comes after every designed component; F2 and the entry show
// the window, and closing it only hides it.
TEST_F(PerformWindow, FileMenuEntryAndF2ShowTheWindowAndClosingHidesIt) {
  TfmBytetune_01& w = *fmBytetune_01;
  ASSERT_EQ(Seam(w).mnFile1->Count(), 4);
  EXPECT_EQ(Seam(w).mnFile1->Item(0), Seam(w).mnView1);
  EXPECT_EQ(Seam(w).mnFile1->Item(1), Seam(w).mnSoundFont);
  EXPECT_EQ(Seam(w).mnFile1->Item(2), Seam(w).mnSaveMelody);
  EXPECT_EQ(Seam(w).mnFile1->Item(3), Seam(w).mnExit1);
  EXPECT_EQ(text::ToUtf8(Seam(w).mnView1->Caption()), "演奏の様子(&V)");
  int view = -1, dialog = -1;
  for (int i = 0; i < w.ComponentCount(); ++i) {
    if (w.Component(i) == Seam(w).mnView1) view = i;
    if (w.Component(i) == Seam(w).OpenDialog1) dialog = i;
  }
  EXPECT_GT(view, dialog);

  EXPECT_FALSE(Fm_Perform->Showing());
  Seam(w).mnView1->Click();
  EXPECT_TRUE(Fm_Perform->Showing());
  EXPECT_EQ(text::ToUtf8(Fm_Perform->Caption()), "演奏の様子");
  Fm_Perform->Close();
  ui::Application::ProcessMessages();
  ASSERT_NE(Fm_Perform, nullptr);
  EXPECT_FALSE(Fm_Perform->Showing());

  ui::testing::PressKey(w, "F2");
  EXPECT_TRUE(ProcessUntil([] { return Fm_Perform->Showing(); }, 1000ms));
}

// The bars are the sounding notes of the file the player plays, in count, key, time and tone;
// the rests are the gaps between them.
TEST_F(PerformWindow, RollNotesEqualTheNoteList) {
  Seam(*fmBytetune_01).mnTone_HarpKoto->Click();  // both tone colours in one melody
  Play("tune.bin", Bytes(3000));
  const std::vector<FileNote> file = NotesOfMidiFile(text::ToUtf8(Seam(*fmBytetune_01).MidiPath));
  const std::vector<ui::RollBar>& bars = Roll().Bars();
  int sounding = 0;
  for (int i = 0; i < GV.Notes.NoteCount; ++i) sounding += GV.Notes.NoteCodes[i] > 0;
  ASSERT_GT(sounding, 100);
  ASSERT_EQ(static_cast<int>(bars.size()), sounding);
  ASSERT_EQ(bars.size(), file.size());
  std::set<ui::RgbColor> colours;
  std::map<int, ui::RgbColor> colourOfProgram;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    ASSERT_EQ(bars[i].Key, file[i].key) << i;
    ASSERT_NEAR(bars[i].Start, file[i].start, 1e-6) << i;
    ASSERT_NEAR(bars[i].Length, file[i].length, 1e-6) << i;
    auto [it, added] = colourOfProgram.emplace(file[i].program, bars[i].Color);
    ASSERT_EQ(it->second, bars[i].Color) << "one colour per tone, note " << i;
    colours.insert(bars[i].Color);
  }
  EXPECT_EQ(colours.size(), 2u);
  EXPECT_NEAR(Roll().Length(), Player().Length(), 1e-6);
}

// The playhead runs with the player, the time line counts, and STOP leaves both where they are.
TEST_F(PerformWindow, PlayheadAdvancesWithThePlayerAndStopsAtStop) {
  Seam(*fmBytetune_01).mnView1->Click();
  Play("tune.bin", Bytes(5000));
  const std::string total = TimeLine().substr(TimeLine().find('/') + 2);
  EXPECT_EQ(TimeLine(), "0:00 / " + total);
  EXPECT_NE(total, "0:00");
  ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() > 1.05; }));
  EXPECT_NEAR(Roll().Playhead(), Player().Position(), 0.05);
  EXPECT_EQ(TimeLine(), "0:01 / " + total);
  EXPECT_TRUE(Roll().Follow());

  Seam(*fmBytetune_01).btnStop->Click();
  const double stoppedAt = Roll().Playhead();
  ui::testing::Wait(200);
  EXPECT_EQ(Roll().Playhead(), stoppedAt);
}

// Hidden, the window does nothing while the melody plays on (the main window's mark follows the
// clock by itself); shown again, it catches up with the sound at once.
TEST_F(PerformWindow, HiddenTheWindowDoesNothingAndShownItCatchesUp) {
  Seam(*fmBytetune_01).mnView1->Click();
  Play("tune.bin", Bytes(5000));
  Fm_Perform->Close();
  ui::Application::ProcessMessages();
  ASSERT_FALSE(Fm_Perform->Showing());
  const double hiddenAt = Roll().Playhead();
  const std::string time = TimeLine();
  ASSERT_TRUE(ProcessUntil([&] { return Player().Position() > hiddenAt + 1.1; }));
  EXPECT_EQ(Roll().Playhead(), hiddenAt);
  EXPECT_EQ(TimeLine(), time);
  EXPECT_GE(Seam(*fmBytetune_01).SoundingNote, 0) << "the main window follows the sound all the same";

  Seam(*fmBytetune_01).mnView1->Click();
  EXPECT_NEAR(Roll().Playhead(), Player().Position(), 0.05);
  EXPECT_NE(TimeLine(), time);
}

// The window freed while the melody plays no longer follows the clock, which goes on for the
// main window.
TEST_F(PerformWindow, FreedWhilePlayingTheWindowLeavesTheClock) {
  Play("tune.bin", Bytes(5000));
  ui::Application::FreeForm(Fm_Perform);
  ui::Application::ProcessMessages();
  ASSERT_EQ(Fm_Perform, nullptr);
  const double at = Player().Position();
  EXPECT_TRUE(ProcessUntil([&] { return Player().Position() > at + 0.3; }));
  EXPECT_GE(Seam(*fmBytetune_01).SoundingNote, 0);
}

// One clock for every view: at each frame the byte line and the main window's mark show the note
// that the clock says sounds, which is the note of the place it says is heard.
TEST_F(PerformWindow, EveryViewShowsTheNoteOfTheClocksPlace) {
  Play("tune.bin", Bytes(5000));
  Fm_Perform->ShowWindow();
  mediaplayer::MediaPlayer& clock = *Seam(*fmBytetune_01).MediaPlayer1;
  const perform::Score& score = Fm_Perform->CurrentScore();
  int notesSeen = 0, last = -2;
  // Registered after the views: each frame reaches it once they have shown it.
  const int id = clock.Listen([&] {
    const mediaplayer::MediaPlayer::Reading& now = clock.Now();
    if (now.mode != media::Mode::Playing) return;
    ASSERT_EQ(now.note, score.NoteAt(now.position));
    ASSERT_GE(now.note, 0);
    EXPECT_EQ(Seam(*fmBytetune_01).SoundingNote, now.note);
    const perform::ScoreNote& n = score.Notes()[static_cast<std::size_t>(now.note)];
    EXPECT_EQ(Fm_Perform->lblByte->Caption(), n.Offset < 0 ? text::String() : perform::ByteText(n.Offset, n.Byte));
    if (now.note != last) ++notesSeen;
    last = now.note;
  });
  ASSERT_TRUE(ProcessUntil([&] { return notesSeen >= 4; }));
  clock.StopListening(id);
}

// A click in the roll plays on from the note at that place; Home goes back to the start.
TEST_F(PerformWindow, ClickSeeksAndThePlayerPlaysTheNotesFromThere) {
  Play("tune.bin", Bytes(5000));
  Fm_Perform->ShowWindow();
  ui::Application::ProcessMessages();
  ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() > 0.2; }));
  const perform::Score& score = Fm_Perform->CurrentScore();

  // Far ahead of the playhead: the view follows no more once the user scrolls.
  Roll().ScrollBy(20.0);
  EXPECT_FALSE(Roll().Follow());
  EXPECT_TRUE(Fm_Perform->btnFollow->Enabled());
  const int x = Roll().Width() / 2;
  const double target = Roll().SecondsAt(x);
  const std::uint64_t before = Player().LastNoteOn().count;
  ui::testing::Click(Roll(), x, Roll().Height() / 2);
  // The melody goes on from the start of the note under the pointer.
  int next = score.NoteAt(target);
  ASSERT_GE(next, 0);
  const double start = score.Notes()[next].Start;
  EXPECT_LE(start, target);
  EXPECT_NEAR(Roll().Playhead(), start, 0.01);
  EXPECT_NEAR(Player().Position(), start, 0.01);
  // The clock says the new place and its note at once, before the sound has reached it.
  EXPECT_DOUBLE_EQ(Seam(*fmBytetune_01).MediaPlayer1->Now().position, start);
  EXPECT_EQ(Seam(*fmBytetune_01).MediaPlayer1->Now().note, next);
  while (score.Notes()[next].Key == 0) ++next;  // a rest sounds nothing
  ASSERT_TRUE(ProcessUntil([&] { return Player().LastNoteOn().count > before; }));
  EXPECT_EQ(Player().LastNoteOn().key, score.Notes()[next].Key);
  EXPECT_EQ(Player().GetMode(), media::Mode::Playing);

  Seam(*fmBytetune_01).mnView1->Click();
  ui::testing::PressKey(*Fm_Perform, "Home");
  EXPECT_TRUE(Roll().Follow());
  EXPECT_LT(Player().Position(), 0.05);
  EXPECT_LT(Roll().Playhead(), 0.05);
}

// After STOP the roll still shows the melody, and a click in it plays the melody from the note
// clicked, made anew as PLAY makes it.
TEST_F(PerformWindow, AClickAfterStopPlaysFromTheNoteClicked) {
  Play("tune.bin", Bytes(5000));
  Fm_Perform->ShowWindow();
  ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() > 0.2; }));
  Seam(*fmBytetune_01).btnStop->Click();
  ASSERT_NE(Player().GetMode(), media::Mode::Playing);
  const perform::Score& score = Fm_Perform->CurrentScore();
  const int x = Roll().Width() * 2 / 3;
  const double target = Roll().SecondsAt(x);
  ui::testing::Click(Roll(), x, Roll().Height() / 2);
  EXPECT_EQ(Player().GetMode(), media::Mode::Playing);
  const double start = score.Notes()[static_cast<std::size_t>(score.NoteAt(target))].Start;
  EXPECT_NEAR(Player().Position(), start, 0.01);
  EXPECT_NEAR(Roll().Playhead(), start, 0.01);
  EXPECT_EQ(Seam(*fmBytetune_01).MediaPlayer1->Now().mode, media::Mode::Playing);
}

// A drag seeks as it goes and ends where the pointer stops; the follow control brings the view
// back to the playhead.
TEST_F(PerformWindow, DragSeeksAndFollowReturnsToThePlayhead) {
  Seam(*fmBytetune_01).mnView1->Click();
  Play("tune.bin", Bytes(5000));
  ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() > 0.1; }));
  const perform::Score& score = Fm_Perform->CurrentScore();
  const int to = Roll().Width() * 3 / 4;
  ui::testing::Drag(Roll(), Roll().Width() / 2, to, Roll().Height() / 2);
  const double start = score.Notes()[score.NoteAt(Roll().SecondsAt(to))].Start;
  EXPECT_NEAR(Player().Position(), start, 0.01);
  EXPECT_NEAR(Roll().Playhead(), start, 0.01);

  Roll().ScrollBy(60.0);
  ASSERT_FALSE(Roll().Follow());
  const double away = Roll().ViewStart();
  Fm_Perform->btnFollow->Click();
  EXPECT_TRUE(Roll().Follow());
  EXPECT_FALSE(Fm_Perform->btnFollow->Enabled());
  EXPECT_LT(Roll().ViewStart(), away);
  EXPECT_GE(Roll().XOf(Roll().Playhead()), 0);
  EXPECT_LT(Roll().XOf(Roll().Playhead()), Roll().Width());
}

// The zoom of the main window scales the performance window from its recorded layout.
TEST_F(PerformWindow, ZoomedWithTheMainWindow) {
  const int height = Fm_Perform->pnlInfo->Height();
  const int button = Fm_Perform->btnFollow->Width();
  Seam(*fmBytetune_01).cmbScale->SetItemIndex(50);  // 150 %
  fmBytetune_01->ApplyZoom();
  EXPECT_EQ(Fm_Perform->pnlInfo->Height(), height * 3 / 2);
  EXPECT_EQ(Fm_Perform->btnFollow->Width(), button * 3 / 2);
  Seam(*fmBytetune_01).cmbScale->SetItemIndex(25);  // 100 %
  fmBytetune_01->ApplyZoom();
  EXPECT_EQ(Fm_Perform->pnlInfo->Height(), height);
}

// The byte line names the offset the engine gave the note under the playhead, and the file's
// byte there, by either reading method.
TEST_F(PerformWindow, ByteUnderThePlayheadIsTheEnginesOffsetForEitherMethod) {
  for (ui::MenuItem* method : {Seam(*fmBytetune_01).mnMethod_First, Seam(*fmBytetune_01).mnMethod_Zentai}) {
    SCOPED_TRACE(text::ToUtf8(method->Caption()));
    method->Click();
    Seam(*fmBytetune_01).mnView1->Click();
    const std::string bytes = Bytes(100'000);
    Play("tune.bin", bytes);
    ASSERT_TRUE(ProcessUntil([&] { return Roll().Playhead() > 1.5; }));
    Seam(*fmBytetune_01).btnStop->Click();
    const int note = Fm_Perform->CurrentNote();
    ASSERT_GE(note, 0);
    const std::int64_t offset = GV.Notes.NoteOffsets[note];
    EXPECT_EQ(Fm_Perform->CurrentScore().Notes()[note].Offset, offset);
    if (method == Seam(*fmBytetune_01).mnMethod_Zentai) {
      EXPECT_EQ(offset % 80, 0);  // sample bytes 40 apart, two to a note
    } else {
      EXPECT_EQ(offset, 2 * note);
    }
    EXPECT_EQ(Fm_Perform->lblByte->Caption(),
              perform::ByteText(offset, static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset)])));
  }
}

// Escape and Ctrl+W close the window as its close box does; 追従 looks disabled while the roll
// follows.
TEST_F(PerformWindow, EscapeAndCtrlWCloseTheWindowAndADisabledFollowButtonLooksDisabled) {
  for (const char* key : {"Escape", "Ctrl+W"}) {
    Seam(*fmBytetune_01).mnView1->Click();
    ui::Application::ProcessMessages();
    ASSERT_TRUE(Fm_Perform->Showing()) << key;
    ui::testing::PressKey(*Fm_Perform, key);
    ASSERT_NE(Fm_Perform, nullptr);
    EXPECT_FALSE(Fm_Perform->Showing()) << key;
  }
  ASSERT_FALSE(Fm_Perform->btnFollow->Enabled());
  const ui::RgbColor disabled = ui::testing::CaptionColor(*Fm_Perform->btnFollow);
  Fm_Perform->btnFollow->SetEnabled(true);
  EXPECT_NE(ui::testing::CaptionColor(*Fm_Perform->btnFollow), disabled);
}

}  // namespace
