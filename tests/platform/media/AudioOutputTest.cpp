// The player's sound through a sound server of the test's own: a new melody never waits for the
// last one's stream to close, and a server that goes away stops the melody and says so once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/error/Error.h"
#include "platform/media/Player.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough never to end during a test: 40 notes of half a second.
std::string LongMelody() {
  std::vector<mediatest::Note> notes;
  for (int i = 0; i < 40; ++i) notes.push_back({60 + i % 12, 480});
  return mediatest::Melody(notes);
}

// Waits, with a guard of a minute, until `done` holds; returns `done()`.
template <class Done>
bool WaitUntil(Done done) {
  const auto guard = Clock::now() + 60s;
  while (!done() && Clock::now() < guard) std::this_thread::sleep_for(5ms);
  return done();
}

// Waits until the player sends a note after the `before`-th.
bool NoteAfter(const media::Player& player, std::uint64_t before) {
  return WaitUntil([&] { return player.LastNoteOn().count > before; });
}

std::string Folder(const testsupport::TempDir& dir, const std::string& name) {
  const std::string folder = dir.Path() + name + "/";
  mkdir(folder.c_str(), 0700);
  return folder;
}

// The stream of a melody that plays goes to a server that then stands still, so that closing
// that stream cannot end until the server runs again; the next melody goes to another server.
// Open returns, and the new melody sounds, while the first server still stands still: the old
// stream is closed behind the caller's back. (Without that, Open waits for the server, which a
// watchdog lets run on after a minute, and the test fails.)
TEST(AudioOutput, OpenDoesNotWaitForTheLastStreamToClose) {
  testsupport::TempDir dir;
  const std::string midi = dir.Write("tune.mid", LongMelody());
  mediatest::SoundServer first(Folder(dir, "first"), 44100);
  media::Player player({media::Output::Audio, {}, {}});
  player.SetFileName(midi);
  player.Open();
  player.Play();
  ASSERT_TRUE(NoteAfter(player, 0));

  mediatest::SoundServer second(Folder(dir, "second"), 44100);  // the clients' server from now
  first.Freeze();
  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false, thawedByWatchdog = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, 60s, [&] { return opened; })) {
      thawedByWatchdog = true;
      first.Thaw();
    }
  });
  player.Open();
  {
    std::lock_guard lock(mutex);
    opened = true;
  }
  changed.notify_all();
  watchdog.join();
  EXPECT_FALSE(thawedByWatchdog) << "Open waited for the frozen server";
  const std::uint64_t before = player.LastNoteOn().count;
  player.Play();
  EXPECT_TRUE(NoteAfter(player, before)) << "the new melody sounds while the old stream waits";
  EXPECT_EQ(player.GetMode(), media::Mode::Playing);
  first.Thaw();
  player.Close();
}

// The server ends during a melody: the melody stops and the loss is told once; a server that
// is back is found by the next Open.
TEST(AudioOutput, ServerThatGoesAwayStopsTheMelodyOnceAndTheNextOpenFindsItsSuccessor) {
  testsupport::TempDir dir;
  const std::string midi = dir.Write("tune.mid", LongMelody());
  const std::string folder = Folder(dir, "server");
  auto server = std::make_unique<mediatest::SoundServer>(folder, 44100);
  media::Player player({media::Output::Audio, {}, {}});
  mediatest::CallbackCount lost;
  player.SetLostCallback(lost.Callback());
  player.SetFileName(midi);
  player.Open();
  player.Play();
  ASSERT_TRUE(NoteAfter(player, 0));

  server.reset();
  ASSERT_TRUE(lost.WaitFor(1)) << "the loss of the server is told";
  EXPECT_EQ(player.GetMode(), media::Mode::Stopped);

  server = std::make_unique<mediatest::SoundServer>(folder, 44100);
  player.Open();
  const std::uint64_t before = player.LastNoteOn().count;
  player.Play();
  EXPECT_TRUE(NoteAfter(player, before)) << "the melody sounds through the new server";
  EXPECT_EQ(player.GetMode(), media::Mode::Playing);
  player.Close();
  EXPECT_EQ(lost.Count(), 1);
}

// The server ends while the melody is held: Play then finds no sound output and says so,
// rather than play on in silence. (Until the loss is noticed, a Play may still succeed.)
TEST(AudioOutput, ServerThatGoesAwayWhilePausedFailsThePlayThatResumes) {
  testsupport::TempDir dir;
  const std::string midi = dir.Write("tune.mid", LongMelody());
  auto server = std::make_unique<mediatest::SoundServer>(Folder(dir, "server"), 44100);
  media::Player player({media::Output::Audio, {}, {}});
  player.SetFileName(midi);
  player.Open();
  player.Play();
  ASSERT_TRUE(NoteAfter(player, 0));
  player.Pause();
  server.reset();
  bool failed = false;
  ASSERT_TRUE(WaitUntil([&] {
    try {
      player.Play();
      player.Pause();
    } catch (const platform::PlayerError& e) {
      failed = e.Code() == media::kNoAudioOutput;
      return true;
    }
    return false;
  }));
  EXPECT_TRUE(failed);
  EXPECT_NE(player.GetMode(), media::Mode::Playing);
}

}  // namespace
