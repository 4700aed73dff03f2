// Regression tests of the file layer and the readers on it, for files that are not what they
// seem: a named pipe or a device given as a file must be refused at once, never wait.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/MidiFile.h"
#include "engine/core/NoteList.h"
#include "engine/core/Sampling.h"
#include "hexdump/HexDump.h"
#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"
#include "platform/picture/Picture.h"
#include "tests/hostile/Deadline.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::TempDir;

std::string Fifo(const TempDir& dir, const std::string& name) {
  const std::string path = dir.Path() + name;
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
  return path;
}

// The error that `read` raised, as UTF-8; "" when it raised none.
std::string OpenErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const platform::FileOpenError& e) {
    return text::ToUtf8(e.Message());
  }
  return "";
}

// Every reader of a file's contents refuses a named pipe with no writer, and a device, at once
// and with a reason that names the file.
TEST(NotAFile, EveryReaderRefusesPipesAndDevicesWithoutWaiting) {
  TempDir dir;
  const auto buffer = std::make_unique<engine::SampleBuffer>();
  struct Reader {
    std::string name;  // also the file's name, with the extension the reader needs
    std::function<void(const text::String&)> read;
  };
  const Reader readers[] = {
      {"stream", [](const text::String& p) { files::FileStream(p, files::FileStream::Mode::Read); }},
      {"read-write", [](const text::String& p) { files::FileStream(p, files::FileStream::Mode::ReadWrite); }},
      {"block", [&](const text::String& p) { engine::ReadBlock(p, 1, engine::BlockSize, *buffer); }},
      {"spread", [&](const text::String& p) { engine::ReadSpread(p, *buffer); }},
      {"dump", [](const text::String& p) { hexdump::HexDump(p); }},
      {"picture.bmp", [](const text::String& p) { picture::LoadFromFile(p); }},
  };
  for (const Reader& r : readers) {
    const std::string device = dir.Path() + "device-" + r.name;
    std::filesystem::create_symlink("/dev/zero", device);
    for (const std::string& path : {Fifo(dir, "pipe-" + r.name), device}) {
      SCOPED_TRACE(path);
      const hostile::Deadline deadline(5);
      EXPECT_EQ(OpenErrorOf([&] { r.read(text::FromUtf8(path)); }),
                "ファイル \"" + path + "\" を開けません。名前付きパイプやデバイスは読み込めません。");
    }
  }
}

TEST(NotAFile, SizeOfAPipeIsZeroWithoutWaiting) {
  TempDir dir;
  const hostile::Deadline deadline(5);
  EXPECT_EQ(files::FileSize(text::FromUtf8(Fifo(dir, "pipe"))), 0);
}

// The MIDI file's place taken by a named pipe that no program reads: the write is refused at
// once instead of waiting for a reader.
TEST(NotAFile, MidiFileOverAPipeFailsWithoutWaiting) {
  TempDir dir;
  const std::string pipe = Fifo(dir, "Bytetune.mid");
  auto notes = std::make_unique<engine::NoteList>();
  notes->NoteCodes.fill(-1);
  notes->NoteCount = 0;
  notes->CodeMin = 999;
  notes->CodeMax = 0;
  const hostile::Deadline deadline(5);
  const engine::Melody melody{.Scale = 1, .Rhythm = 1, .Tone = 1, .Key = 0, .TempoShift = 0,
                              .ExtendedImpro = false, .BaseTempo = 100, .ProgramNumber = 46};
  EXPECT_THROW(engine::WriteMidiFile(text::FromUtf8(pipe), "a", *notes, melody), platform::FileOpenError);
}

}  // namespace
