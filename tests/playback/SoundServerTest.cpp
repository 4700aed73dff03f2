// PLAY, STOP and the sound server's end through the real main window, with the sound going to a
// sound server of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/media/Player.h"
#include "tests/engine/EngineTestData.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/playback/PlaybackSupport.h"

namespace {

using namespace std::chrono_literals;
using playbacktest::PlaybackFixture;
using playbacktest::ProcessUntil;
using playbacktest::Utf8;

class SoundServerTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    media::PlayerOptions audio;
    audio.output = media::Output::Audio;
    mediaplayer::MediaPlayer::SetDefaultOptions(audio);
  }
  std::string Folder(const std::string& name) const {
    const std::string path = folder.Path() + name + "/";
    mkdir(path.c_str(), 0700);
    return path;
  }
  media::Player& Player() const { return Seam(*fmBytetune_01).MediaPlayer1->Player(); }
  // Handles the window's messages until the player sends a note after the `before`-th.
  bool NoteAfter(std::uint64_t before) const {
    return ProcessUntil([&] { return Player().LastNoteOn().count > before; }, 60s);
  }
  std::string PlayingTitle() const { return " [Play] tune.bin --- " + folder.Path(); }
  std::string StoppedTitle() const { return " tune.bin --- " + folder.Path(); }
};

// STOP and PLAY at once while the last melody's stream is held by a server that stands still:
// both clicks return, and the new melody sounds through the other server, before the first
// one runs again. A click that waited for the old stream would wait until a watchdog lets the
// server run on after a minute.
TEST_F(SoundServerTest, PlayRightAfterStopDoesNotWaitForTheLastStream) {
  mediatest::SoundServer first(Folder("first"), 44100);
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", enginetest::Patterned(6000));
  Seam(w).btnPlay->Click();
  ASSERT_TRUE(NoteAfter(0));

  mediatest::SoundServer second(Folder("second"), 44100);
  first.Freeze();
  std::mutex mutex;
  std::condition_variable changed;
  bool clicked = false, thawedByWatchdog = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, 60s, [&] { return clicked; })) {
      thawedByWatchdog = true;
      first.Thaw();
    }
  });
  Seam(w).btnStop->Click();
  Seam(w).btnPlay->Click();
  {
    std::lock_guard lock(mutex);
    clicked = true;
  }
  changed.notify_all();
  watchdog.join();
  EXPECT_FALSE(thawedByWatchdog) << "a click waited for the frozen server";
  const std::uint64_t before = Player().LastNoteOn().count;
  EXPECT_TRUE(NoteAfter(before));
  EXPECT_EQ(Title(), PlayingTitle());
  first.Thaw();
  EXPECT_TRUE(boxes.empty());
}

// The server ends while a melody plays: the title line says it no longer plays, one message
// says why, and the next PLAY plays through the server that has come back.
TEST_F(SoundServerTest, TheServersEndStopsTheMelodyAndSaysSoOnce) {
  const std::string serverFolder = Folder("server");
  auto server = std::make_unique<mediatest::SoundServer>(serverFolder, 44100);
  TfmBytetune_01& w = Start();
  UseFile("tune.bin", enginetest::Patterned(6000));
  Seam(w).btnPlay->Click();
  ASSERT_TRUE(NoteAfter(0));
  ASSERT_EQ(Title(), PlayingTitle());

  server.reset();
  ASSERT_TRUE(ProcessUntil([&] { return !boxes.empty(); }, 60s));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "303:" + Utf8(media::ErrorText(media::kNoAudioOutput)));
  EXPECT_EQ(boxes[0].flags, ui::MB_OK);
  EXPECT_EQ(Title(), StoppedTitle());
  EXPECT_EQ(TitleColor(), ui::colors::White);
  EXPECT_EQ(Mode(), media::Mode::NotReady);

  server = std::make_unique<mediatest::SoundServer>(serverFolder, 44100);
  const std::uint64_t before = Player().LastNoteOn().count;
  Seam(w).btnPlay->Click();
  EXPECT_TRUE(NoteAfter(before));
  EXPECT_EQ(Title(), PlayingTitle());
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
