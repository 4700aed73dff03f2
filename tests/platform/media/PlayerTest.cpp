#include "platform/media/Player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/error/Error.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using mediatest::Melody;
using mediatest::Note;

// Two notes, half a second in all.
const std::vector<Note> kTwoNotes = {{60, 240}, {64, 240}};

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Turns a thrown PlayerError into its code, with kNoError for a command that returns normally.
// Other exceptions pass through and fail the test.
int PlayerErrorOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const platform::PlayerError& e) {
    return e.Code();
  }
  return media::kNoError;
}

class PlayerTest : public ::testing::Test {
 protected:
  std::string WriteMelody(const std::vector<Note>& notes, const std::string& name = "Bytetune.mid") {
    return dir.Write(name, Melody(notes));
  }
  std::unique_ptr<media::Player> MakePlayer(media::Output output = media::Output::Nothing) {
    auto player = std::make_unique<media::Player>(media::PlayerOptions{output, WavPath(), {}});
    player->SetEndCallback(end.Callback());
    return player;
  }
  std::string WavPath() const { return dir.Path() + "out.wav"; }

  testsupport::TempDir dir;
  mediatest::CallbackCount end;
};

// The program sets Notify and Wait before Open; they apply to Open alone, so that Play returns
// at once and notifies at the end.
TEST_F(PlayerTest, MelodyPlaysToItsEndThenNotifiesOnceAndIsStopped) {
  auto player = MakePlayer();
  player->SetFileName(WriteMelody(kTwoNotes));
  player->SetNotify(true);
  player->SetWait(true);
  player->Open();
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  EXPECT_EQ(player->Error(), media::kNoError);

  auto start = Clock::now();
  player->Play();
  // A Play that still obeyed the Wait set before Open would take the melody's half second and miss
  // this bound.
  EXPECT_LT(SecondsSince(start), 0.2);
  EXPECT_EQ(player->GetMode(), media::Mode::Playing);

  ASSERT_TRUE(end.WaitFor(1));
  // 480 ticks at 960 a second last 0.5 s; the lower bound allows a little slack in the timing.
  EXPECT_GE(SecondsSince(start), 0.45);
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  // Leaves time for a wrong second callback to arrive before the count is checked.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(end.Count(), 1);

  player->Close();
  EXPECT_EQ(player->GetMode(), media::Mode::NotReady);
}

TEST_F(PlayerTest, PlayWithWaitReturnsAtTheEndAndPlaysAgainFromTheStart) {
  auto player = MakePlayer();
  player->SetFileName(WriteMelody(kTwoNotes));
  player->Open();

  auto start = Clock::now();
  player->SetWait(true);
  player->Play();
  EXPECT_GE(SecondsSince(start), 0.45);
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  // Notify was never set in this test, so this one callback is what a Play without SetNotify
  // gives.
  EXPECT_EQ(end.Count(), 1);

  start = Clock::now();
  // Set again because Wait holds for one command only; without it the second Play would return
  // early and fail the time check below.
  player->SetWait(true);
  player->SetNotify(false);
  player->Play();
  EXPECT_GE(SecondsSince(start), 0.45);
  // The counter is not reset between plays, so a count still at 1 means that the second end was
  // not notified.
  EXPECT_EQ(end.Count(), 1);
}

// A track that passes the layout check but that the synthesizer cannot read still ends.
TEST_F(PlayerTest, UnreadableTrackEndsAtOnce) {
  auto player = MakePlayer();
  // The length is passed because the bytes contain zeros, at which a plain literal would end. The
  // first event starts with 0x3C, a data byte, although no status byte has come before it that it
  // could continue.
  player->SetFileName(dir.Write("odd.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                                                      "MTrk\0\0\0\x07\0\x3C\x64\0\xFF\x2F\0",
                                                      29)));
  player->Open();
  player->Play();
  ASSERT_TRUE(end.WaitFor(1));
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
}

TEST_F(PlayerTest, StopSilencesAtOnceWithoutNotifying) {
  auto player = MakePlayer(media::Output::WavFile);
  player->SetFileName(WriteMelody({{60, 1920}}));  // one note of two seconds
  player->Open();
  player->Play();
  // Long enough for the note to sound, and far from its end at two seconds.
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(player->ActiveVoiceCount(), 0);
  player->Stop();
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  // The voices may fall silent slightly after Stop returns, so their count is polled for up to 0.1
  // s before it has to be 0.
  auto stopped = Clock::now();
  while (player->ActiveVoiceCount() > 0 && SecondsSince(stopped) < 0.1) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(player->ActiveVoiceCount(), 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(end.Count(), 0);
  player->Close();
  player.reset();

  // In 256-frame windows: from loud to silent (below the 16-bit dither's few steps) within two
  // windows, well before the note's end, and silent from then on.
  mediatest::Wav wav = mediatest::ReadWav(WavPath());
  ASSERT_EQ(wav.rate, 44100);
  const double window = 256.0 / wav.rate;
  // Loudness of window i, which is 256 / 44100 s or about 5.8 ms long.
  auto rms = [&](int i) { return wav.Rms(i * window, (i + 1) * window); };
  int windows = static_cast<int>(wav.Seconds() / window);
  // The output may begin with silence, so the first window that reaches 1e-3 is taken as the start
  // of the note.
  int onset = 0;
  while (onset < windows && rms(onset) < 1e-3) ++onset;
  int silent = onset;
  while (silent < windows && rms(silent) > 1e-4) ++silent;
  ASSERT_LT(silent, windows);
  // A slow fade would pass through levels between 1e-3 and 1e-4 for many windows; here the window
  // two before the first silent one must still be loud.
  EXPECT_GT(rms(silent - 2), 1e-3);
  // The note is two seconds long and was stopped after about 0.3 s, so silence within a second of
  // its start comes from Stop and not from the note-off.
  EXPECT_LT((silent - onset) * window, 1.0);
  EXPECT_LT(wav.Rms(silent * window, wav.Seconds()), 1e-4);
}

// The program closes the player as soon as a melody has ended; its last notes still fade out.
TEST_F(PlayerTest, ClosingAfterTheEndLetsTheLastNotesRingOut) {
  auto player = MakePlayer(media::Output::WavFile);
  player->SetFileName(WriteMelody(kTwoNotes));
  player->Open();
  player->SetWait(true);
  player->Play();
  player->Close();
  // Close comes right after the end, while the released notes are still fading, and must not cut
  // their voices off.
  EXPECT_GT(player->ActiveVoiceCount(), 0);
  // Waits for the fade, for ten seconds at most; whether the sound really died away is judged from
  // the WAV file below.
  auto closed = Clock::now();
  while (player->ActiveVoiceCount() > 0 && SecondsSince(closed) < 10) std::this_thread::sleep_for(10ms);
  player.reset();

  mediatest::Wav wav = mediatest::ReadWav(WavPath());
  // The melody is over after 0.5 s, so what sounds here is the ring of its released notes.
  EXPECT_GT(wav.Rms(0.6, 0.9), 1e-4);
  EXPECT_GT(wav.Seconds(), 1.5);
  // The last 0.05 s must be silent, which a recording cut off in the middle of the fade would not
  // be.
  EXPECT_LT(wav.Rms(wav.Seconds() - 0.05, wav.Seconds()), 1e-4);
}

// An organ note whose note-off never comes would sound for ever once its melody is closed; it
// is silenced ten seconds later.
TEST_F(PlayerTest, NoteWithoutItsEndIsSilencedAfterTheMelodyIsClosed) {
  auto player = MakePlayer();
  // Melody is called directly because WriteMelody has no parameter for the program. The third
  // field, false, leaves out the note-off.
  player->SetFileName(dir.Write("held.mid", Melody({{60, 240, false}}, 19)));  // church organ
  player->Open();
  player->SetWait(true);
  player->Play();
  player->Close();
  // The limit of 15 s lies beyond the expected ten, so a voice that never stops fails the test
  // instead of hanging it.
  auto closed = Clock::now();
  while (player->ActiveVoiceCount() > 0 && SecondsSince(closed) < 15) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(player->ActiveVoiceCount(), 0);
  // Without this bound the test would also pass if Close silenced the note at once; 9 s leaves a
  // second of slack.
  EXPECT_GT(SecondsSince(closed), 9.0);
}

// The entries of /proc/self/fd are links to what this process has open. The overload with an error
// code gives an empty path for a descriptor that has gone meanwhile, where the other one would
// throw.
bool HeldOpen(const std::string& path) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(fd.path(), ec) == path) return true;
  }
  return false;
}

TEST_F(PlayerTest, ReopeningARewrittenFilePlaysTheNewMelody) {
  auto player = MakePlayer(media::Output::WavFile);
  std::string path = WriteMelody({{72, 240}});
  player->SetFileName(path);
  player->Open();
  // Open must not keep the file open, since the program may rewrite it while the player is in use.
  EXPECT_FALSE(HeldOpen(path));
  player->SetWait(true);
  player->Play();
  player->Close();

  // The default name gives the same path as before, and SetFileName is not called again, so the
  // second Open has to read the file anew.
  WriteMelody({{0, 720}, {60, 240}});  // the note comes after three quarters of a second
  player->Open();
  player->SetWait(true);
  player->Play();
  player.reset();

  mediatest::Wav wav = mediatest::ReadWav(WavPath());
  // The old melody would sound from the start to 0.25 s and ring on, so silence here rules it out.
  // The new note lasts from 0.75 to 1.0 s, around the span checked next.
  EXPECT_LT(wav.Rms(0.05, 0.6), 1e-4);
  EXPECT_GT(wav.Rms(0.8, 0.95), 1e-3);
}

TEST_F(PlayerTest, FilesThatCannotBePlayedFailOpenWithTheirCode) {
  std::string melody = Melody(kTwoNotes);
  std::string zeroDivision = melody;
  // Bytes 12 and 13 of the file are the division, the ticks in a quarter note.
  zeroDivision[12] = zeroDivision[13] = '\0';
  std::filesystem::create_directory(dir.Path() + "folder.mid");
  // Of the damaged files, header-only.mid keeps the 14 header bytes but no track, and
  // track-cut-short.mid lacks five bytes that its track length still counts.
  struct Case {
    const char* name;
    std::string bytes;  // the file's contents; none for "missing" and "folder.mid"
    int code;
  } cases[] = {
      {"missing.mid", {}, media::kFileUnreadable},
      {"folder.mid", {}, media::kFileUnreadable},
      {"empty.mid", "", media::kNotMidiFile},
      {"text.mid", "This is not a melody at all, only words.", media::kNotMidiFile},
      {"header-only.mid", melody.substr(0, 14), media::kNotMidiFile},
      {"track-cut-short.mid", melody.substr(0, melody.size() - 5), media::kNotMidiFile},
      {"zero-division.mid", zeroDivision, media::kNotMidiFile},
  };
  // One player goes through all the cases, so each Open after the first also follows a failure.
  auto player = MakePlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Path() + c.name;
    // Only these cases have bytes to write: missing.mid must not exist, and folder.mid is already
    // a directory.
    if (c.code == media::kNotMidiFile) dir.Write(c.name, c.bytes);
    player->SetFileName(path);
    try {
      player->Open();
      ADD_FAILURE() << "Open succeeded";
    } catch (const platform::PlayerError& e) {
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "the message names the file";
    }
    EXPECT_EQ(player->Error(), c.code);
    EXPECT_EQ(player->ErrorMessage(), media::ErrorText(c.code));
    EXPECT_EQ(player->GetMode(), media::Mode::NotReady);
    EXPECT_EQ(PlayerErrorOf([&] { player->Play(); }), media::kNotOpen);
    // The refused Play replaces the code that Open left, which is why that code and its text are
    // checked before it.
    EXPECT_EQ(player->Error(), media::kNotOpen);
  }

  // A good file must open after all those failures and clear the kNotOpen left by the last Play.
  player->SetFileName(WriteMelody(kTwoNotes));
  player->Open();
  EXPECT_EQ(player->Error(), media::kNoError);
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
}

TEST_F(PlayerTest, SoundFontThatIsMissingOrUnreadableFailsOpen) {
  struct Case {
    std::string soundFont;
    int code;
  } cases[] = {
      {dir.Path() + "missing.sf2", media::kNoSoundFont},
      {dir.Write("broken.sf2", "RIFF\x04\0\0\0sfbk"), media::kSoundFontUnreadable},
  };
  std::string midi = WriteMelody(kTwoNotes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soundFont);
    media::Player player({media::Output::Nothing, {}, c.soundFont});
    player.SetFileName(midi);
    try {
      player.Open();
      ADD_FAILURE() << "Open succeeded";
    } catch (const platform::PlayerError& e) {
      EXPECT_EQ(e.Code(), c.code);
      // The file that failed is named, not the one the desktop's settings name.
      EXPECT_EQ(e.Message(), media::ErrorText(c.code) + "\r\n" + c.soundFont);
    }
    EXPECT_EQ(player.ErrorMessage(), media::ErrorText(c.code));
    EXPECT_EQ(player.GetMode(), media::Mode::NotReady);
    EXPECT_EQ(PlayerErrorOf([&] { player.Play(); }), media::kNotOpen);
  }
}

// Waits until a note-on after `before` arrives; its key, or -1 after the timeout.
int NextNoteOnKey(const media::Player& player, std::uint64_t before) {
  const auto deadline = Clock::now() + 2s;
  while (Clock::now() < deadline) {
    const media::Player::NoteOn n = player.LastNoteOn();
    if (n.count > before) return n.key;
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

// Eight half-second notes, keys 60 to 67: the position runs with the sound, and a seek plays on
// from the note at the new place.
TEST_F(PlayerTest, PositionLengthAndSeekWhilePlaying) {
  std::vector<Note> notes;
  for (int key = 60; key < 68; ++key) notes.push_back({key, 480});
  auto player = MakePlayer();
  EXPECT_EQ(player->Length(), 0.0);
  EXPECT_FALSE(player->Seek(1.0));
  player->SetFileName(WriteMelody(notes));
  player->Open();
  EXPECT_NEAR(player->Length(), 4.0, 1e-9);
  EXPECT_EQ(player->Position(), 0.0);

  const auto start = Clock::now();
  player->Play();
  std::this_thread::sleep_for(300ms);
  const double elapsed = SecondsSince(start);
  EXPECT_NEAR(player->Position(), elapsed, 0.03);

  const std::uint64_t before = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(2.5));
  EXPECT_EQ(NextNoteOnKey(*player, before), 65);
  EXPECT_GE(player->Position(), 2.5);
  EXPECT_LT(player->Position(), 2.6);
  EXPECT_EQ(player->GetMode(), media::Mode::Playing);

  const std::uint64_t back = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(-3.0));  // clamped to the start
  EXPECT_EQ(NextNoteOnKey(*player, back), 60);
  EXPECT_LT(player->Position(), 0.1);

  player->Stop();
  EXPECT_FALSE(player->Seek(1.0));
  player->Close();
  EXPECT_EQ(player->Position(), 0.0);
  EXPECT_EQ(player->Length(), 0.0);
}

// Eight half-second notes: Pause holds the melody inside the third note, the position stands
// still while it is held, and Play goes on from the same place: the next note is the fourth.
// Stop and Close after a pause leave no pause behind.
TEST_F(PlayerTest, PauseHoldsThePlaceAndPlayGoesOnFromIt) {
  std::vector<Note> notes;
  for (int key = 60; key < 68; ++key) notes.push_back({key, 480});
  auto player = MakePlayer();
  player->SetFileName(WriteMelody(notes));
  player->Open();
  player->Pause();  // nothing plays: nothing to hold
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  player->Play();
  ASSERT_EQ(NextNoteOnKey(*player, 2), 62);  // the third note-on
  player->Pause();
  EXPECT_EQ(player->GetMode(), media::Mode::Paused);
  const double held = player->Position();
  const std::uint64_t count = player->LastNoteOn().count;
  std::this_thread::sleep_for(300ms);  // what would be more than half a note
  EXPECT_EQ(player->Position(), held);
  EXPECT_EQ(player->LastNoteOn().count, count);
  EXPECT_EQ(player->ActiveVoiceCount(), 0) << "nothing sounds while held";
  // The third note starts at 1 s; the place heard may lag the block that sent it by less than a
  // block (256 frames, 6 ms).
  EXPECT_GE(held, 1.0 - 0.01);
  EXPECT_LT(held, 1.5);

  player->Play();
  EXPECT_EQ(player->GetMode(), media::Mode::Playing);
  EXPECT_GE(player->Position(), held) << "on from the held place, not from the start";
  EXPECT_LT(player->Position(), held + 0.25);
  EXPECT_EQ(NextNoteOnKey(*player, count), 63);
  EXPECT_EQ(end.Count(), 0);

  player->Pause();
  player->Stop();
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
  player->Pause();
  player->Play();
  player->Pause();
  player->Close();
  EXPECT_EQ(player->GetMode(), media::Mode::NotReady);
  EXPECT_EQ(PlayerErrorOf([&] { player->Pause(); }), media::kNotOpen);
}

// Waits, with a guard of a minute, until `done` holds.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + 60s;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A seek while paused moves the held place: the position says it at once and stays there, and
// Play resumes from the note there; the notes held at the pause are not struck again there.
// A melody stopped (not paused) or not yet started is not moved.
TEST_F(PlayerTest, SeekWhilePausedMovesThePlaceThatPlayResumesFrom) {
  std::vector<Note> notes;
  for (int key = 60; key < 68; ++key) notes.push_back({key, 480});
  auto player = MakePlayer();
  player->SetFileName(WriteMelody(notes));
  player->Open();
  EXPECT_FALSE(player->Seek(1.0)) << "opened, not yet played";
  player->Play();
  ASSERT_EQ(NextNoteOnKey(*player, 1), 61);
  player->Pause();
  const std::uint64_t count = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(2.5));
  EXPECT_EQ(player->GetMode(), media::Mode::Paused);
  EXPECT_GE(player->Position(), 2.5);
  EXPECT_LT(player->Position(), 2.51);
  ASSERT_TRUE(player->Seek(3.0)) << "a second seek while held replaces the first";
  const double held = player->Position();
  EXPECT_NEAR(held, 3.0, 0.01);
  EXPECT_EQ(player->LastNoteOn().count, count) << "nothing sounds while held";

  player->Play();
  EXPECT_EQ(NextNoteOnKey(*player, count), 66) << "the note at the new place, nothing else";
  EXPECT_GE(player->Position(), held);
  EXPECT_LT(player->Position(), held + 0.25);

  // Back to the start, where the first note begins.
  player->Pause();
  const std::uint64_t again = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(0.0));
  EXPECT_EQ(player->Position(), 0.0);
  player->Play();
  EXPECT_EQ(NextNoteOnKey(*player, again), 60);

  player->Stop();
  EXPECT_FALSE(player->Seek(1.0)) << "stopped is not paused";
  player->Close();
}

// One note five seconds long: a pause in its middle silences it, and the resume strikes it
// again at once, before the melody sends anything new, where the synthesizer's player alone
// would leave silence until the next note. In the WAV file the sound goes on after the pause
// up to the stop.
TEST_F(PlayerTest, ResumeStrikesAgainTheNotesThatSoundedAtThePause) {
  auto player = MakePlayer(media::Output::WavFile);
  player->SetFileName(WriteMelody({{60, 4800}}));
  player->Open();
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > 1.0; }));
  player->Pause();
  const auto paused = Clock::now();
  const double held = player->Position();
  const std::uint64_t count = player->LastNoteOn().count;
  ASSERT_TRUE(WaitUntil([&] { return player->ActiveVoiceCount() == 0; }));

  player->Play();
  const double pauseSeconds = SecondsSince(paused);
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > held; })) << "a block rendered since the resume";
  EXPECT_GT(player->ActiveVoiceCount(), 0) << "the held note sounds right after the resume";
  EXPECT_EQ(player->LastNoteOn().count, count) << "struck again by the player, not sent anew by the melody";
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > held + 1.5; }));
  player->Stop();
  player->Close();
  player.reset();

  mediatest::Wav wav = mediatest::ReadWav(WavPath());
  ASSERT_EQ(wav.rate, 44100);
  const double window = 256.0 / wav.rate;
  const int windows = static_cast<int>(wav.Seconds() / window);
  int first = 0;
  while (first < windows && wav.Rms(first * window, (first + 1) * window) < 1e-3) ++first;
  int last = windows - 1;
  while (last > first && wav.Rms(last * window, (last + 1) * window) < 1e-3) --last;
  // Sound from the start to the pause, then again from the resume to the stop: without the
  // second strike it would end with the echo of the pause.
  EXPECT_GT((last - first) * window, held + pauseSeconds + 1.3);
}

// A note struck again at a resume ends at a seek like any other: a seek into the rest that
// follows it leaves nothing sounding.
TEST_F(PlayerTest, NoteStruckAgainAtAResumeEndsAtASeek) {
  auto player = MakePlayer();
  player->SetFileName(WriteMelody({{60, 2880}, {0, 2880}, {62, 480}}));
  player->Open();
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > 1.0; }));
  player->Pause();
  const double held = player->Position();
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > held; }));
  ASSERT_GT(player->ActiveVoiceCount(), 0);
  ASSERT_TRUE(player->Seek(4.0));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > 4.05; }));
  EXPECT_EQ(player->ActiveVoiceCount(), 0);
  player->Close();
}

// A one-second note, then two-second ones: a seek back to the start of the note that sounds,
// or to the melody's start while its first note sounds, strikes that note again rather than
// going on silent to the next.
TEST_F(PlayerTest, SeekBackToTheStartOfTheSoundingNoteStrikesItAgain) {
  auto player = MakePlayer();
  player->SetFileName(WriteMelody({{60, 960}, {61, 1920}, {62, 1920}, {63, 1920}}));
  player->Open();
  player->Play();
  ASSERT_EQ(NextNoteOnKey(*player, 1), 61);
  std::uint64_t count = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(1.0));
  EXPECT_EQ(NextNoteOnKey(*player, count), 61);
  EXPECT_GE(player->Position(), 1.0);

  count = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(0.0));
  ASSERT_EQ(NextNoteOnKey(*player, count), 60);
  count = player->LastNoteOn().count;
  ASSERT_TRUE(player->Seek(0.0));
  EXPECT_EQ(NextNoteOnKey(*player, count), 60);
  EXPECT_LT(player->Position(), 1.0);
  player->Close();
}

// Notes that follow each other without a break: across a seek the sound breaks for no longer
// than one audio period (256 frames), as the new place sounds in the block after the old one.
TEST_F(PlayerTest, SeekLeavesNoGapLongerThanOnePeriod) {
  std::vector<Note> notes;
  for (int key = 60; key < 68; ++key) notes.push_back({key, 480});
  auto player = MakePlayer(media::Output::WavFile);
  player->SetFileName(WriteMelody(notes));
  player->Open();
  player->Play();
  std::this_thread::sleep_for(700ms);
  ASSERT_TRUE(player->Seek(3.0));
  std::this_thread::sleep_for(500ms);
  EXPECT_GT(player->Position(), 3.3);
  player->Stop();
  player->Close();
  player.reset();

  mediatest::Wav wav = mediatest::ReadWav(WavPath());
  ASSERT_EQ(wav.rate, 44100);
  // In windows of 64 frames from the first sound to the stop: the longest quiet stretch.
  const double window = 64.0 / wav.rate;
  const int windows = static_cast<int>(wav.Seconds() / window);
  int i = 0;
  while (i < windows && wav.Rms(i * window, (i + 1) * window) < 1e-3) ++i;
  int last = windows - 1;
  while (last > i && wav.Rms(last * window, (last + 1) * window) < 1e-4) --last;
  ASSERT_GT((last - i) * window, 1.0);
  int longest = 0, quiet = 0;
  for (; i <= last; ++i) {
    quiet = wav.Rms(i * window, (i + 1) * window) < 1e-4 ? quiet + 1 : 0;
    longest = std::max(longest, quiet);
  }
  EXPECT_LE(longest * 64, 256);
}

// The end of a melody that was moved near its end comes as without the move.
TEST_F(PlayerTest, SeekNearTheEndStillEndsAndNotifies) {
  auto player = MakePlayer();
  player->SetFileName(WriteMelody({{60, 4800}, {62, 240}}));
  player->Open();
  player->Play();
  ASSERT_TRUE(player->Seek(4.9));
  ASSERT_TRUE(end.WaitFor(1, 1000ms));
  EXPECT_EQ(player->GetMode(), media::Mode::Stopped);
}

// The window prepares its player right after its first show; Open then takes that load, whether
// it is still under way or done, and a load that failed is reported by Open as without it.
TEST_F(PlayerTest, OpenAfterPrepareTakesItsLoadOrReportsItsFailure) {
  struct Case {
    const char* name;
    std::string soundFont;
    std::chrono::milliseconds before;  // between Prepare and Open
    int code;
  } cases[] = {
      {"at once", {}, 0ms, media::kNoError},
      {"after the load", {}, 500ms, media::kNoError},
      {"missing SoundFont", dir.Path() + "missing.sf2", 200ms, media::kNoSoundFont},
  };
  const std::string midi = WriteMelody(kTwoNotes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media::Player player({media::Output::Nothing, {}, c.soundFont});
    player.SetEndCallback(end.Callback());
    player.Prepare();
    player.Prepare();
    std::this_thread::sleep_for(c.before);
    player.SetFileName(midi);
    EXPECT_EQ(PlayerErrorOf([&] { player.Open(); }), c.code);
    EXPECT_EQ(player.Error(), c.code);
    if (c.code != media::kNoError) continue;
    player.Prepare();  // loaded already: nothing to do
    const int ends = end.Count();
    player.Play();
    EXPECT_TRUE(end.WaitFor(ends + 1)) << "the melody plays to its end";
  }
}

TEST_F(PlayerTest, CommandsOnAPlayerThatIsNotOpen) {
  media::Player player({media::Output::Nothing, {}, {}});
  EXPECT_EQ(PlayerErrorOf([&] { player.Play(); }), media::kNotOpen);
  EXPECT_EQ(player.Error(), media::kNotOpen);
  EXPECT_EQ(player.ErrorMessage(), media::ErrorText(media::kNotOpen));
  EXPECT_EQ(PlayerErrorOf([&] { player.Stop(); }), media::kNotOpen);
  // Closing a player that is not open is no error, and it clears the code left by the refused
  // Stop.
  player.Close();
  EXPECT_EQ(player.Error(), media::kNoError);
  EXPECT_EQ(player.GetMode(), media::Mode::NotReady);
}

TEST(PlayerErrorText, EveryCodeHasItsOwnText) {
  std::set<text::String> texts;
  for (int code : {media::kNoSoundFont, media::kSoundFontUnreadable, media::kNoAudioOutput,
                   media::kFileUnreadable, media::kNotMidiFile, media::kNotOpen, media::kNoSynthesizer})
    EXPECT_TRUE(texts.insert(media::ErrorText(code)).second) << code;
}

// No sound server and no ALSA device: Open fails with its own code, and nothing reaches the
// terminal (the ALSA library would print its complaints there).
TEST_F(PlayerTest, NoAudioOutputFailsOpenQuietly) {
  // Both variables have to be set before Open looks for an output, and they stay set for the rest
  // of the process.
  setenv("PULSE_SERVER", ("unix:" + dir.Path() + "no-server").c_str(), 1);
  setenv("ALSA_CONFIG_PATH", dir.Write("asound.conf", "").c_str(), 1);
  auto player = MakePlayer(media::Output::Audio);
  player->SetFileName(WriteMelody(kTwoNotes));
  ::testing::internal::CaptureStderr();
  // PlayerErrorOf catches the expected exception, so the next line, which ends the capture, is
  // still reached.
  int code = PlayerErrorOf([&] { player->Open(); });
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, media::kNoAudioOutput);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(player->GetMode(), media::Mode::NotReady);
}

}  // namespace
