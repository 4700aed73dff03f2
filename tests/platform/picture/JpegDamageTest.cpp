// A photo whose coded data is damaged is refused, whichever way it is decoded (reduced at 1/8,
// at its own size, in the background), where djpeg warns that the data is corrupt; bytes
// between markers outside the scans, which djpeg also reports, leave the picture as it was.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "tests/platform/picture/JpegWriter.h"
#include "tests/platform/picture/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace picturetest;
using testsupport::TempDir;

// What djpeg reports on the file (its warnings), empty where it decodes it without a word.
std::string DjpegSays(const std::string& path) {
  const std::string command = "LC_ALL=C djpeg -outfile /dev/null '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "djpeg did not start";
  std::string said;
  char chunk[512];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) said.append(chunk, n);
  pclose(pipe);
  return said;
}

// The first of `file`'s copies with one bit flipped in [from, to) (at positions spread over it
// in a fixed order) on which djpeg says `warning`; empty where none of the first 400 is so.
std::string FlippedSo(const std::string& file, std::size_t from, std::size_t to, const std::string& warning,
                      const TempDir& dir) {
  for (std::size_t i = 0; i < 400; ++i) {
    std::string flipped = file;
    const std::size_t at = from + i * 7919 % (to - from);
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (i % 8)));
    if (DjpegSays(dir.Write("candidate.jpg", flipped)).find(warning) != std::string::npos) return flipped;
  }
  return {};
}

// Where the coded data of the scan whose header begins at `sos` begins.
std::size_t CodedData(const std::string& file, std::size_t sos) {
  return sos + 2 + (static_cast<unsigned char>(file[sos + 2]) << 8 | static_cast<unsigned char>(file[sos + 3]));
}

// The picture as each way of decoding it gives it, or nullopt where it is refused.
struct Decoded {
  std::optional<QImage> eighth, own, background;
};

Decoded DecodeEveryWay(const std::string& path) {
  const auto attempt = [](const std::function<QImage()>& decode) -> std::optional<QImage> {
    try {
      return decode();
    } catch (const platform::PictureError&) {
      return std::nullopt;
    }
  };
  Decoded d;
  d.eighth = attempt([&] { return picture::ShownImage(picture::LoadForView(text::FromUtf8(path), 1, 1), QSize(1, 1)); });
  d.own = attempt([&] { return Load(path); });
  d.background = attempt([&] {
    files::FileStream file(text::FromUtf8(path), files::FileStream::Mode::Read);
    picture::detail::JpegOptions background;
    background.holdLess = true;
    return picture::detail::DecodeJpeg(file, background);
  });
  return d;
}

TEST(JpegDamage, DamagedCodedDataIsRefusedEveryWayAndStrayBytesBetweenMarkersAreNot) {
  TempDir dir;
  const std::string photo = Encode(Photo(800, 600, 120), {false, false, 90, Colour::Half});
  const std::string restarting = Encode(Photo(800, 600, 120), {false, false, 90, Colour::Half, 40});
  const std::string progressive = Encode(Photo(800, 600, 120), {false, false, 90, Colour::HalfAcross, 0, true});
  const std::size_t sos = photo.find("\xFF\xDA"), data = CodedData(photo, sos), end = photo.size() - 2;
  const std::size_t firstScan = progressive.find("\xFF\xDA"), secondScan = progressive.find("\xFF\xDA", firstScan + 2);
  const std::size_t lastScan = progressive.rfind("\xFF\xDA");
  std::string strayInHeader = photo;
  strayInHeader.insert(sos, "\x12\x34\x56");
  std::string strayBetweenScans = progressive;
  strayBetweenScans.insert(secondScan, "\xFF\xFE\x00\x04hi\x12\x34", 8);
  std::string strayAtTheEnd = photo;
  strayAtTheEnd.insert(end, "\xFF\xFE\x00\x04hi\x00\x00", 8);
  struct Case {
    const char* name;
    std::string bytes;
    const char* djpeg;  // what djpeg says of it
    bool refused;
  };
  const Case cases[] = {
      {"a bit flipped: the decode ends before the data does",
       FlippedSo(photo, data, end, "extraneous bytes before marker 0xd9", dir), "extraneous bytes before marker 0xd9",
       true},
      {"a bit flipped: a code that no table holds", FlippedSo(photo, end - 3000, end, "bad Huffman code", dir),
       "bad Huffman code", true},
      {"a bit flipped: the data ends before the decode does", FlippedSo(photo, end - 300, end, "premature end", dir),
       "premature end", true},
      {"a bit flipped in a restart interval: bytes left before the restart marker",
       FlippedSo(restarting, CodedData(restarting, restarting.find("\xFF\xDA")), restarting.size() - 2,
                 "extraneous bytes before marker 0xd", dir),
       "extraneous bytes before marker 0xd", true},
      {"a bit flipped in the first scan of a progressive file: bytes left before the next marker",
       FlippedSo(progressive, CodedData(progressive, firstScan), secondScan, "extraneous bytes before marker", dir),
       "extraneous bytes before marker", true},
      {"a bit flipped in the last scan of a progressive file",
       FlippedSo(progressive, CodedData(progressive, lastScan), progressive.size() - 2, "Corrupt JPEG data", dir),
       "Corrupt JPEG data", true},
      {"bytes between two segments of the header", strayInHeader, "3 extraneous bytes before marker 0xda", false},
      {"bytes after a comment between the scans", strayBetweenScans, "2 extraneous bytes before marker 0xda", false},
      {"bytes after a comment after the last scan", strayAtTheEnd, "2 extraneous bytes before marker 0xd9", false},
  };
  const Decoded whole = DecodeEveryWay(dir.Write("whole.jpg", photo));
  const Decoded wholeProgressive = DecodeEveryWay(dir.Write("whole-progressive.jpg", progressive));
  ASSERT_TRUE(whole.eighth && whole.own && whole.background);
  ASSERT_TRUE(wholeProgressive.eighth && wholeProgressive.own && wholeProgressive.background);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty()) << "no such copy found";
    const std::string path = dir.Write("damaged.jpg", c.bytes);
    EXPECT_NE(DjpegSays(path).find(c.djpeg), std::string::npos) << DjpegSays(path);
    const Decoded d = DecodeEveryWay(path);
    if (c.refused) {
      EXPECT_FALSE(d.eighth) << "shown at 1/8";
      EXPECT_FALSE(d.own) << "shown at its own size";
      EXPECT_FALSE(d.background) << "decoded in the background";
    } else {
      const Decoded& as = c.bytes.find("\xFF\xC2") != std::string::npos ? wholeProgressive : whole;
      ASSERT_TRUE(d.eighth && d.own && d.background);
      EXPECT_EQ(*d.eighth, *as.eighth);
      EXPECT_EQ(*d.own, *as.own);
      EXPECT_EQ(*d.background, *as.background);
    }
  }
  // Two bytes replaced by sixteen bits of ones, coded, where djpeg finds a code that no table holds
  // and nothing else: the codes after it fall back into step before the data ends, and only
  // that code tells of the damage. libjpeg's fast way of decoding, which djpeg takes for much
  // of a file, takes it for another code without a warning.
  int found = 0;
  for (std::size_t i = 1; i < 400 && found < 8; ++i) {
    std::string broken = photo;
    broken.replace(data + (end - data - 8) * (i * 7919 % 400) / 400, 2, "\xFF\x00\xFF\x00", 4);
    const std::string path = dir.Write("broken.jpg", broken);
    const std::string said = DjpegSays(path);
    if (said.find("bad Huffman code") == std::string::npos || said.find("\n") + 1 != said.size()) continue;
    ++found;
    SCOPED_TRACE("sixteen ones in the data, the " + std::to_string(i) + "th copy");
    const Decoded d = DecodeEveryWay(path);
    EXPECT_FALSE(d.eighth || d.own || d.background);
  }
  EXPECT_EQ(found, 8) << "too few copies on which djpeg finds only a code that no table holds";
}

}  // namespace
