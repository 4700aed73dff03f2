/*
 * Checks the MIDI bytes that the engine builds from a note list, and how the file gets to disk.
 * List and Values make the input, Build hands both to BuildMidiFile, and Slice and Tail cut out
 * pieces to compare with hex text. The offsets rest on a fixed layout: 22 bytes of headers, 4 of
 * event head, a 127-byte track name and 80 of setup, so notes begin at 233. Later tests write into
 * a TempDir, and the last one sends single events into a MemorySink.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/MidiBytes.h"
#include "engine/core/MidiFile.h"
#include "platform/error/Error.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::NoteList;
using testsupport::TempDir;

Bytes Hex(const char* hex) {
  Bytes out;
  std::istringstream in(hex);
  for (std::string byte; in >> byte;) out.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
  return out;
}

// The end is cut to the size of b, so a count that is too large gives a shorter piece. The start
// is not cut: from must be at most b.size().
Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), from + count)));
}

Bytes Tail(const Bytes& b, std::size_t from) { return Slice(b, from, b.size()); }

// The length stands high byte first, after the 14-byte header chunk and the letters MTrk. It
// counts what follows it, so it is the file size less 22: 261 bytes give 239.
std::uint32_t TrackLength(const Bytes& b) {
  return std::uint32_t{b[18]} << 24 | std::uint32_t{b[19]} << 16 | std::uint32_t{b[20]} << 8 | b[21];
}

// A note list of (code, length) pairs, with CodeMin and CodeMax as the generation sets them.
std::unique_ptr<NoteList> List(std::vector<std::pair<std::int16_t, std::int16_t>> notes) {
  auto list = std::make_unique<NoteList>();
  // Codes after the last given note stay -1, the mark that ends a list. Rests (0) and negative
  // codes do not touch the minimum and maximum, so a list without a sounding note keeps 999 and 0.
  list->NoteCodes.fill(-1);
  list->CodeMin = 999;
  list->CodeMax = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    list->NoteCodes[i] = notes[i].first;
    list->NoteLengths[i] = notes[i].second;
    if (notes[i].first > 0) {
      list->CodeMin = std::min<std::int32_t>(list->CodeMin, notes[i].first);
      list->CodeMax = std::max<std::int32_t>(list->CodeMax, notes[i].first);
    }
  }
  list->NoteCount = static_cast<std::int32_t>(notes.size());
  return list;
}

// The melody values that the file is made of; the whole tempo stands as its base tempo.
engine::Melody Values(std::int32_t scale, std::int32_t key, std::int32_t tempo, std::int32_t program,
                      std::int32_t tone) {
  // This is the order of the Melody fields, not of the parameters: tone comes before key, and both
  // before tempo. Two swapped integers would still compile.
  return engine::Melody{scale, 1, tone, key, 0, false, tempo, program};
}

Bytes Build(const NoteList& list, std::int32_t scale, std::int32_t key, std::int32_t tempo,
            std::int32_t program, std::int32_t tone, const text::String& file = "pic.jpg") {
  return engine::BuildMidiFile(list, file, Values(scale, key, tempo, program, tone));
}

TEST(MidiFile, WorkedExampleOneInstrument) {
  auto list = List({{28, 8}, {0, 24}, {47, 9}});
  Bytes b = Build(*list, 1, 0, 100, 46, 1);
  ASSERT_EQ(b.size(), 261u);
  EXPECT_EQ(TrackLength(b), 239u);
  EXPECT_EQ(Slice(b, 0, 22), Hex("4D 54 68 64 00 00 00 06 00 01 00 01 00 30 4D 54 72 6B 00 00 00 EF"));
  EXPECT_EQ(Slice(b, 22, 4), Hex("00 FF 03 7F"));
  EXPECT_EQ(Slice(b, 153, 80),
            Hex("00 FF 58 04 04 02 18 08 "
                "00 B0 0A 40 00 B0 64 00 00 B0 65 00 00 B0 06 02 00 E0 00 40 00 B0 0B 7F 00 B0 07 58 00 C0 2E "
                "00 B1 0A 41 00 B1 64 00 00 B1 65 00 00 B1 06 02 00 E1 00 40 00 B1 0B 7F 00 B1 07 58 00 C1 6B "
                "00 C0 2E 00 FF 51 03 09 27 C0"));
  // Code 28 becomes key 60 (3C) and lasts 192 / 8 = 24 ticks (18). The rest has the form of a note
  // with key 0 and velocity 0, so that its 8 ticks pass before the next note.
  EXPECT_EQ(Tail(b, 233), Hex("00 90 3C 64 18 90 3C 00 00 90 00 00 08 90 00 00 "
                              "00 90 4F 64 15 90 4F 00 00 FF 2F 00"));
}

TEST(MidiFile, WorkedExampleSplitBetweenTwoInstruments) {
  auto list = List({{28, 8}, {0, 24}, {47, 9}});
  // (28 + 47) / 2 is 37 in whole numbers. Code 28 and the rest lie below it and go to channel 1;
  // 47 goes to channel 0.
  EXPECT_EQ(engine::SplitCode(list->CodeMin, list->CodeMax), 37);
  Bytes b = Build(*list, 1, 0, 100, 107, 4);
  // Six bytes more than with one instrument: a 3-byte program change before the first note on each
  // channel. The rest follows 28 on channel 1 and needs none.
  ASSERT_EQ(b.size(), 267u);
  EXPECT_EQ(TrackLength(b), 245u);
  EXPECT_EQ(Slice(b, 223, 3), Hex("00 C0 6B"));
  EXPECT_EQ(Tail(b, 233), Hex("00 C1 6B 00 91 3C 64 18 91 3C 00 00 91 00 00 08 91 00 00 "
                              "00 C0 2E 00 90 4F 64 15 90 4F 00 00 FF 2F 00"));
}

TEST(MidiFile, EmptyListsGiveTheFixedPart) {
  // The second list begins with a negative code, so its note 28 is not reached although NoteCount
  // is 2.
  for (auto& list : {List({}), List({{-1, 8}, {28, 8}})}) {
    Bytes b = Build(*list, 2, 0, 100, 46, 1);
    ASSERT_EQ(b.size(), 237u);
    EXPECT_EQ(TrackLength(b), 215u);
    EXPECT_EQ(Tail(b, 233), Hex("00 FF 2F 00"));
  }
  auto stopped = List({{28, 8}, {-1, 8}, {30, 8}});  // a negative code ends the notes
  EXPECT_EQ(Build(*stopped, 2, 0, 100, 46, 1).size(), 245u);
}

// Steps count semitones from code 28 and are then moved onto a tone of the scale. Step 3 becomes 4
// in scales 1, 4, 6 and 8, becomes 2 in scales 2 and 3, and stays 3 in 5 and 7.
TEST(MidiFile, KeysPerScaleAndCode) {
  struct Case {
    std::int32_t code, key;
    std::vector<std::int32_t> scales;
    std::int32_t midiKey;
  } cases[] = {
      {28, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 60}, {28, 11, {1, 2, 3, 4, 5, 6, 7, 8}, 71},
      {47, 0, {1, 2, 3, 4, 5, 7, 8}, 79},    {47, 0, {6}, 80},
      {47, 11, {1, 2, 3, 4, 5, 7, 8}, 90},   {47, 11, {6}, 91},
      {31, 0, {1, 4, 6, 8}, 64},             {31, 0, {2, 3}, 62},
      {31, 0, {5, 7}, 63},                   {38, 0, {6}, 72},
      {39, 0, {6}, 72},                      {40, 0, {6}, 72},
      {41, 0, {6}, 72},                      {33, 0, {1}, 65},  // step 5 of Okinawa: 5
      {37, 0, {1}, 70},                      {37, 0, {3}, 69},  // step 9: Okinawa 10, yo 9
  };
  for (const Case& c : cases) {
    for (std::int32_t scale : c.scales) {
      Bytes b = Build(*List({{static_cast<std::int16_t>(c.code), 4}}), scale, c.key, 100, 46, 1);
      // A note is delta, status, key, velocity, ticks, status, key, velocity from 233 on, so 235
      // and 239 hold its two keys. They must agree, or the note would not be ended. Code 47 in
      // scale 6 at key 11 is step 19, moved to 20: 60 + 11 + 20 = 91.
      EXPECT_EQ(b[235], c.midiKey) << "code " << c.code << ", scale " << scale << ", key " << c.key;
      EXPECT_EQ(b[239], c.midiKey);
    }
  }
  EXPECT_EQ(engine::MapToScale(3, 0), 0);
}

TEST(MidiFile, DurationsAndTempos) {
  const std::pair<std::int16_t, std::uint8_t> durations[] = {
      {4, 48}, {6, 32}, {8, 24}, {9, 21}, {12, 16}, {16, 12}, {18, 11}, {24, 8}, {128, 2}, {384, 0}};
  // Ticks are 192 / length, rounded to the nearest whole number and a half to the even one: 18
  // gives 10.67 and so 11, 128 gives 1.5 and so 2, 384 gives 0.5 and so 0.
  for (auto [length, ticks] : durations)
    EXPECT_EQ(Build(*List({{28, length}}), 1, 0, 100, 46, 1)[237], ticks) << "length " << length;

  const std::pair<std::int32_t, const char*> tempos[] = {
      {56, "10 59 44"}, {100, "09 27 C0"}, {135, "06 C8 1C"}};
  // Microseconds per quarter are 60000000 / tempo with the fraction dropped, unlike the ticks:
  // tempo 56 gives 1071428.57, stored as 1071428.
  for (auto [tempo, bytes] : tempos)
    EXPECT_EQ(Slice(Build(*List({}), 1, 0, tempo, 46, 1), 226, 7),
              Hex((std::string("00 FF 51 03 ") + bytes).c_str()))
        << "tempo " << tempo;
}

TEST(MidiFile, ToneThreeWithOneSoundingCode) {
  // CodeMin = CodeMax = 30: every sounding note is high (koto on channel 0), every rest low.
  auto list = List({{30, 8}, {0, 8}, {30, 8}, {0, 8}});
  Bytes b = Build(*list, 2, 0, 100, 46, 3);
  EXPECT_EQ(Slice(b, 223, 3), Hex("00 C0 2E"));
  // The split is 30, and a code equal to it counts as high. A channel gets its program once,
  // before its first note, and not again when the notes come back to it.
  EXPECT_EQ(Tail(b, 233), Hex("00 C0 6B 00 90 3C 64 18 90 3C 00 "
                              "00 C1 2E 00 91 00 00 18 91 00 00 "
                              "00 90 3C 64 18 90 3C 00 "
                              "00 91 00 00 18 91 00 00 00 FF 2F 00"));
}

TEST(MidiFile, SplitWithNoSoundingNote) {
  // This is (999 + 0) / 2. The rests are below it and go to channel 1, whose program follows from
  // the tone, 46 (2E) for 3 and 107 (6B) for 4, though 46 is passed in both times.
  EXPECT_EQ(engine::SplitCode(999, 0), 499);
  for (std::int32_t tone : {3, 4}) {
    Bytes b = Build(*List({{0, 8}, {0, 16}}), 2, 0, 100, 46, tone);
    EXPECT_EQ(Tail(b, 233), Hex(tone == 3 ? "00 C1 2E 00 91 00 00 18 91 00 00 00 91 00 00 0C 91 00 00 00 FF 2F 00"
                                          : "00 C1 6B 00 91 00 00 18 91 00 00 00 91 00 00 0C 91 00 00 00 FF 2F 00"));
  }
}

TEST(MidiFile, TrackNames) {
  const std::string credit(engine::CreditText);
  const std::string longName(130, 'n');
  const text::String jp = "表ソ音楽"_sj;  // ソ and 表 end with the byte 0x5C
  struct Case {
    text::String currentFile;
    text::String expected;
  } cases[] = {
      {"pic.jpg", "pic.jpg" + credit},
      {"/home/user/pic.jpg", "pic.jpg" + credit},
      // "/" alone separates: "\" and ":" are characters of a Linux name.
      {"/data/song 1:2.bin", "song 1:2.bin" + credit},
      {"/data/a\\b.bin", "a\\b.bin" + credit},
      {"/data/" + jp + "/" + jp + ".bin", jp + ".bin" + credit},
      {"/data/" + jp, jp + credit},
      {"/data/" + longName, longName.substr(0, 127)},
      {"/data/" + std::string(126, 'n') + jp, std::string(126, 'n') + jp.substr(0, 1)},
      {"", credit},
  };
  for (const Case& c : cases) {
    // The event states a length of 127, so the name must have exactly that or the bytes behind it
    // would shift. The cut counts bytes, not characters: after 126 letters the first half of a
    // two-byte character still fits.
    text::String name = engine::TrackName(c.currentFile);
    ASSERT_EQ(name.size(), 127u) << c.currentFile;
    text::String expected = c.expected;
    expected.resize(127, ' ');
    EXPECT_EQ(name, expected) << c.currentFile;
  }
  EXPECT_EQ(credit.substr(0, 2), "  ");
  Bytes b = Build(*List({}), 1, 0, 100, 46, 1, "/x/" + longName);
  EXPECT_EQ(Slice(b, 26, 127), Bytes(127, 'n'));
}

// The count includes the entries for . and .. and the descriptor of the listing itself. This
// surplus is the same in each call, so compare two results and do not read one as the number of
// open files.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

TEST(WriteMidiFile, ReplacesTheFileWithTheBuiltBytes) {
  TempDir dir;
  // The old content is far longer than the 261 new bytes, so a remainder of it would show in the
  // compare.
  const std::string path = dir.Write("Bytetune.mid", std::string(50'000, 'x'));
  chmod(path.c_str(), 0444);  // a read-only file is replaced all the same
  auto list = List({{28, 8}, {0, 24}, {47, 9}});
  engine::WriteMidiFile(path, "/in/pic.jpg", *list, Values(1, 0, 100, 46, 1));
  const std::string written = testsupport::ReadAll(path);
  EXPECT_EQ(Bytes(written.begin(), written.end()), Build(*list, 1, 0, 100, 46, 1));
}

TEST(WriteMidiFile, FailuresRaiseAndLeaveNothingOpen) {
  TempDir dir;
  auto list = List({{28, 8}});
  const int before = OpenDescriptors();
  EXPECT_THROW(engine::WriteMidiFile(dir.Path(), "a", *list, Values(1, 0, 100, 46, 1)), platform::FileWriteError);
  EXPECT_THROW(engine::WriteMidiFile(dir.Path() + "no/such.mid", "a", *list, Values(1, 0, 100, 46, 1)),
               platform::FileOpenError);
  EXPECT_EQ(OpenDescriptors(), before);
  engine::WriteMidiFile(dir.Path() + "ok.mid", "a", *list, Values(1, 0, 100, 46, 1));
  EXPECT_EQ(testsupport::ReadAll(dir.Path() + "ok.mid").size(), 245u);
}

// A device or a named pipe at the melody's name is refused at once: never fed the melody, never
// removed.
TEST(WriteMidiFile, DevicesAndPipesAreRefused) {
  TempDir dir;
  const std::string device = dir.Path() + "device.mid";
  const std::string pipe = dir.Path() + "pipe.mid";
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << "cannot make a device node here";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& path : {device, pipe}) {
    try {
      // Opening a pipe for writing normally waits for a reader, and there is none here: a writer
      // that did so would hang the test instead of throwing.
      engine::WriteMidiFile(path, "a", *List({{28, 8}}), Values(1, 0, 100, 46, 1));
      ADD_FAILURE() << path << " was accepted";
    } catch (const platform::FileOpenError& e) {
      EXPECT_EQ(text::ToUtf8(e.Message()),
                "ファイル \"" + path + "\" を作成できません。名前付きパイプやデバイスには書き込めません。");
    }
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << path;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), 2u) << "no temporary file is left";
}

// WriteBigEndian keeps the low bytes: 3 of 12345678 are 34 56 78, and 1 of 1FF is FF. The event
// writers fill in the one value still open, and the key 3C goes into both halves of the pair. Raw
// text gets no length and no end byte.
TEST(MidiBytes, WritersStoreTheirValues) {
  engine::MemorySink sink;
  engine::WriteBigEndian(sink, 3, 0x12345678);
  engine::WriteBigEndian(sink, 1, 0x1FF);
  engine::NotePair pair = {0, 0x90, 0, 100, 24, 0x90, 0, 0};
  engine::WriteNotePair(sink, 0x3C, pair);
  engine::ProgramEvent program = {0, 0xC1, 0};
  engine::WriteProgramChange(sink, 107, program);
  engine::FourByteEvent pan = {0, 0xB1, 0x0A, 0};
  engine::WriteFourByteEvent(sink, 65, pan);
  engine::WriteRawText(sink, "MTrk");
  EXPECT_EQ(sink.Bytes(), Hex("34 56 78 FF 00 90 3C 64 18 90 3C 00 00 C1 6B 00 B1 0A 41 4D 54 72 6B"));
}

}  // namespace
