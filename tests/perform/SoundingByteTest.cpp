// The byte behind the sounding note, marked in the main window's dump or text while the melody
// plays, through the real windows (the sound sent nowhere, at the pace of real time).
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "hexdump/HexDump.h"
#include "platform/ui/Testing.h"
#include "tests/perform/PerformFixture.h"
#include "tests/support/ProcessUntil.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ProcessUntil;

// Printable bytes and control bytes (a dump shows those as "."), no line breaks.
std::string DumpBytes(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 0x7F);
  return s;
}

// Letters in lines of 63 and an LF, so that no even offset (where the samples fall) is a break;
// with `lineLength` 0, all on one line (shown in pieces).
std::string TextBytes(std::size_t size, std::size_t lineLength = 64) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = lineLength && i % lineLength == lineLength - 1 ? '\n' : static_cast<char>('A' + (i * 7 + i / 251) % 26);
  return s;
}

// What the mark shows for the byte at `offset`: in a dump its digits and its character (none
// past the dump's end), in a text its character.
std::string Expected(const std::string& bytes, std::int64_t offset, bool dump) {
  const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset)]);
  if (!dump) return std::string(1, static_cast<char>(b));
  if (!hexdump::DumpPlaceOf(offset)) return {};
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", b);
  return hex + std::string(1, b < 0x20 ? '.' : static_cast<char>(b));
}

class SoundingByte : public performtest::PerformFixture {
 protected:
  // Shows `bytes` as the file `name` and plays it as OPEN and PLAY do.
  void ShowAndPlay(const std::string& name, const std::string& bytes) {
    fmBytetune_01->LoadFile(UseFile(name, bytes));
    View().WaitUntilLoaded();
    Seam(*fmBytetune_01).btnPlay->Click();
  }
  // Moves the playhead onto note `note` as a click in the roll does.
  void SeekTo(std::size_t note) {
    const perform::ScoreNote& n = Fm_Perform->CurrentScore().Notes()[note];
    Fm_Perform->Seek(n.Start + n.Length / 2);
  }
  ui::TextView& View() { return *Seam(*fmBytetune_01).RichEdit1; }
  ui::PianoRoll& Roll() { return *Fm_Perform->PianoRoll1; }
  // The note whose byte the main window marks.
  int Sounding() const { return Seam(*fmBytetune_01).SoundingNote; }
};

// The mark shows the byte at the engine's offset for the note under the playhead, by either
// reading method, in a dump and in a text (of short lines, and of one line shown in pieces), as
// the music moves on and after a seek; nothing past
// the dump's 40,020 bytes; and the window need not be shown.
TEST_F(SoundingByte, MarkIsTheEnginesByteForEitherMethodInDumpAndText) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"tune.bin", DumpBytes(200'000)}, {"lines.txt", TextBytes(200'000)}, {"one.txt", TextBytes(200'000, 0)}};
  for (const auto& [name, bytes] : files) {
    const bool dump = std::string(name) == "tune.bin";
    for (ui::MenuItem* method : {Seam(*fmBytetune_01).mnMethod_First, Seam(*fmBytetune_01).mnMethod_Zentai}) {
      SCOPED_TRACE(std::string(name) + ", " + text::ToUtf8(method->Caption()));
      method->Click();
      ShowAndPlay(name, bytes);
      ASSERT_FALSE(Fm_Perform->Showing());
      const std::vector<perform::ScoreNote>& notes = Fm_Perform->CurrentScore().Notes();
      ASSERT_GT(notes.size(), 100u);

      // In step with the music: each note change moves the mark.
      for (int changes = 0; changes < 3; ++changes) {
        const int before = Sounding();
        ASSERT_TRUE(ProcessUntil([&] { return Sounding() != before; }));
        const int note = Sounding();
        ASSERT_GE(note, 0);
        const std::int64_t offset = GV.Notes.NoteOffsets[note];
        ASSERT_EQ(View().MarkedTextUtf8(), Expected(bytes, offset, dump)) << "note " << note;
      }

      // Seeks across the melody, past the dump's end for the whole-file method.
      bool past = false;
      for (std::size_t note = 1; note < notes.size(); note += notes.size() / 7) {
        SeekTo(note);
        ASSERT_EQ(Sounding(), static_cast<int>(note));
        const std::int64_t offset = GV.Notes.NoteOffsets[note];
        ASSERT_EQ(notes[note].Offset, offset);
        past |= offset >= 40'020;
        EXPECT_EQ(View().MarkedTextUtf8(), Expected(bytes, offset, dump)) << "note " << note << " at " << offset;
      }
      EXPECT_EQ(past, method == Seam(*fmBytetune_01).mnMethod_Zentai);

      // STOP takes the mark away.
      Seam(*fmBytetune_01).btnStop->Click();
      ASSERT_TRUE(ProcessUntil([&] { return View().MarkedTextUtf8().empty(); }, 1000ms));
    }
  }
}

// While the roll does not follow the playhead, the mark moves but the user's scroll position and
// selection stay; once it follows, the view scrolls the mark into sight.
TEST_F(SoundingByte, ViewScrollsToTheMarkOnlyWhileFollowing) {
  Seam(*fmBytetune_01).mnMethod_Zentai->Click();
  const std::string bytes = TextBytes(400'000);
  ShowAndPlay("long.txt", bytes);
  const std::vector<perform::ScoreNote>& notes = Fm_Perform->CurrentScore().Notes();
  View().SetFocus();
  ui::testing::PressKey(*fmBytetune_01, "Ctrl+A");
  const std::string selected = View().SelectedTextUtf8();
  ASSERT_EQ(selected.size(), bytes.size());
  ui::testing::SetVerticalScrollPosition(View(), 3000);
  const int top = ui::testing::VerticalScrollPosition(View());
  ASSERT_GT(top, 2000);

  Roll().ScrollBy(30.0);
  ASSERT_FALSE(Fm_Perform->Following());
  std::string marks;
  for (std::size_t note = 2; note < notes.size(); note += notes.size() / 5) {
    SeekTo(note);
    ui::Application::ProcessMessages();
    marks += View().MarkedTextUtf8();
    EXPECT_EQ(ui::testing::VerticalScrollPosition(View()), top);
    EXPECT_EQ(ui::testing::HorizontalScrollPosition(View()), 0);
  }
  EXPECT_EQ(marks.size(), 5u);
  EXPECT_EQ(View().SelectedTextUtf8(), selected);

  Fm_Perform->btnFollow->Click();
  ASSERT_TRUE(Fm_Perform->Following());
  for (const std::size_t note : {notes.size() / 10, notes.size() * 9 / 10, std::size_t{3}}) {
    SeekTo(note);
    const std::int64_t offset = notes[note].Offset;
    const int row = static_cast<int>(offset / 64);
    const int first = ui::testing::VerticalScrollPosition(View());
    EXPECT_LE(first, row) << "note " << note;
    EXPECT_GT(first + 10, row) << "note " << note;
    EXPECT_EQ(View().MarkedTextUtf8(), Expected(bytes, offset, false));
  }
  EXPECT_EQ(View().SelectedTextUtf8(), selected);
}

// The user's own move of the view stops the following, as a scroll of the roll does: the
// view stays where the user took it while the mark moves on, until 追従.
TEST_F(SoundingByte, AMoveOfTheUserStopsTheFollowingUntilFollowIsPressed) {
  Seam(*fmBytetune_01).mnMethod_Zentai->Click();
  const std::string bytes = TextBytes(400'000);
  ShowAndPlay("long.txt", bytes);
  const std::vector<perform::ScoreNote>& notes = Fm_Perform->CurrentScore().Notes();
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"Ctrl+End", [&] { ui::testing::PressMoveKey(View(), ui::testing::MoveKey::EndOfText); }},
      {"Page Down", [&] { ui::testing::PressKey(*fmBytetune_01, "PgDown"); }},
      {"a click", [&] { ui::testing::Click(View(), 20, 20); }},
  };
  for (const auto& [how, move] : moves) {
    SCOPED_TRACE(how);
    SeekTo(notes.size() / 2);
    ASSERT_TRUE(Fm_Perform->Following());
    View().SetFocus();
    move();
    ui::Application::ProcessMessages();
    EXPECT_FALSE(Fm_Perform->Following());
    EXPECT_TRUE(Fm_Perform->btnFollow->Enabled());
    const int top = ui::testing::VerticalScrollPosition(View());
    for (const std::size_t note : {std::size_t{3}, notes.size() * 9 / 10}) {
      SeekTo(note);
      ui::Application::ProcessMessages();
      EXPECT_EQ(ui::testing::VerticalScrollPosition(View()), top);
      EXPECT_EQ(View().MarkedTextUtf8(), Expected(bytes, notes[note].Offset, false)) << "marked out of sight";
    }
    Fm_Perform->btnFollow->Click();
  }
  ASSERT_TRUE(Fm_Perform->Following());
  SeekTo(3);
  EXPECT_LE(ui::testing::VerticalScrollPosition(View()), notes[3].Offset / 64) << "following again";
}

// Showing another file takes the mark away, and the melody still playing marks nothing in it.
TEST_F(SoundingByte, AnotherFileShownHasNoMark) {
  ShowAndPlay("tune.bin", DumpBytes(20'000));
  ASSERT_TRUE(ProcessUntil([&] { return !View().MarkedTextUtf8().empty(); }));
  const std::string other = File("other.bin");
  std::ofstream(other, std::ios::binary) << DumpBytes(20'000);
  GV.SetCurrentFile(text::FromUtf8(other));
  fmBytetune_01->LoadFile(other);
  EXPECT_EQ(View().MarkedTextUtf8(), "");
  const int before = Sounding();
  ASSERT_TRUE(ProcessUntil([&] { return Sounding() != before; }));
  EXPECT_EQ(View().MarkedTextUtf8(), "");
}

}  // namespace
