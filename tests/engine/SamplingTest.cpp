/*
 * Checks the two ways of taking bytes from a file: ReadBlock copies one numbered block of 200,000
 * bytes, and ReadSpread picks bytes at an even step over the whole file. ReadSample chooses
 * between them by the reading method, and SampleSource keeps what it last read so that asking
 * again does not go back to the file. Files are mostly filled with a pattern whose byte at any
 * offset can be computed, so a wrong offset shows up as a wrong byte. Reads go into a buffer
 * shared within a test, and the result tells whether a read took place and how many bytes count.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "engine/core/Sampling.h"
#include "platform/error/Error.h"
#include "tests/engine/EngineTestData.h"
#include "tests/support/TempDir.h"

namespace {

using engine::ReadBlock;
using engine::ReadMethod;
using engine::ReadResult;
using engine::ReadSample;
using engine::ReadSpread;
using engine::SampleBuffer;
using enginetest::PatternByte;
using testsupport::TempDir;

// Writes one byte into an existing (sparse) file.
void Poke(const std::string& path, std::int64_t offset, char byte) {
  // Opened without creating or truncating, so the file must exist already and keeps its length
  // when the offset lies inside it.
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, &byte, 1, offset), 1);
  close(fd);
}

class Sampling : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<SampleBuffer> buffer = std::make_unique<SampleBuffer>();
};

TEST_F(Sampling, BlockCountsAndContents) {
  // Blocks count from 1, and a block is read if its start lies inside the file. With 450,000
  // bytes, block 3 starts at 400,000 and gives the last 50,000; with 200,000 bytes, block 2 starts
  // exactly at the end and is not read.
  struct Case {
    std::int64_t size;
    std::int32_t block;
    bool read;
    std::int32_t count;
  } cases[] = {
      {0, 1, false, 0},      {1, 1, true, 1},            {199'999, 1, true, 199'999},
      {200'000, 1, true, 200'000}, {200'000, 2, false, 0}, {200'001, 2, true, 1},
      {450'000, 3, true, 50'000},  {450'000, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, block " << c.block);
    std::string path = dir.Write("f" + std::to_string(c.size), enginetest::Patterned(c.size));
    // The filler shows how far a read has written: the byte right behind the count must still hold
    // it.
    buffer->fill(0xEE);
    ReadResult r = ReadBlock(path, c.block, engine::BlockSize, *buffer);
    EXPECT_EQ(r.Read, c.read);
    EXPECT_EQ(r.Count, c.count);
    // Widened to 64 bits before the multiplication, since the offset of a high block does not fit
    // in 32 bits.
    const std::int64_t start = std::int64_t{c.block - 1} * engine::BlockSize;
    if (c.count > 0) {
      EXPECT_EQ((*buffer)[0], static_cast<std::uint8_t>(PatternByte(start)));
      EXPECT_EQ((*buffer)[c.count - 1], static_cast<std::uint8_t>(PatternByte(start + c.count - 1)));
    }
    if (c.count < engine::BlockSize) {
      EXPECT_EQ((*buffer)[c.count], 0xEE) << "beyond the count";
    }
  }
}

TEST_F(Sampling, SpreadStepsCountsAndOffsets) {
  // The step is the size divided by 2,500, rounded down, but at least 1, and the count is the
  // number of steps that start inside the file. So 4,999 bytes keep step 1 and give 4,999 bytes,
  // the largest count here, while 5,000 bytes have step 2 and give 2,500. With 10,003 bytes, step
  // 4 also reaches offset 10,000, which makes 2,501.
  struct Case {
    std::int64_t size;
    std::int64_t step;
    std::int32_t count;
  } cases[] = {
      {0, 1, 0},           {1, 1, 1},          {2'499, 1, 2'499},   {2'500, 1, 2'500},
      {4'999, 1, 4'999},   {5'000, 2, 2'500},  {10'000, 4, 2'500},  {10'003, 4, 2'501},
      {1'000'003, 400, 2'501},  // one read covers many bytes: chunk edges must not shift them
      {7'654'321, 3'061, 2'501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes");
    EXPECT_EQ(engine::SpreadStep(c.size), c.step);
    std::string path = dir.Write("s" + std::to_string(c.size), enginetest::Patterned(c.size));
    buffer->fill(0xEE);
    ReadResult r = ReadSpread(path, *buffer);
    EXPECT_TRUE(r.Read);
    ASSERT_EQ(r.Count, c.count);
    for (std::int32_t i = 0; i < r.Count; ++i)
      ASSERT_EQ((*buffer)[i], static_cast<std::uint8_t>(PatternByte(i * c.step))) << "sample byte " << i;
    EXPECT_EQ((*buffer)[r.Count], 0xEE);
  }
}

TEST_F(Sampling, FilesOfTwoGigabytesAndMoreUseTheSameRule) {
  // 5,000,000,000 bytes: step 2,000,000; block 12,000 starts beyond 2^31.
  std::string path = dir.Sparse("big", 5'000'000'000LL);
  // The rest of the sparse file reads as zeros, so each letter shows up only where its own offset
  // was read. The last sample byte is at 4,998,000,000, so 'e' at the very end can be seen by a
  // block read alone.
  Poke(path, 0, 'a');
  Poke(path, 2'000'000LL * 1'234, 'b');
  Poke(path, 2'000'000LL * 1'234 + 1, 'x');  // between two sample bytes: never read
  Poke(path, 2'000'000LL * 2'499, 'c');
  Poke(path, 11'999LL * 200'000, 'd');
  Poke(path, 5'000'000'000LL - 1, 'e');

  ReadResult r = ReadSpread(path, *buffer);
  ASSERT_EQ(r.Count, 2'500);
  EXPECT_EQ((*buffer)[0], 'a');
  EXPECT_EQ((*buffer)[1'234], 'b');
  EXPECT_EQ((*buffer)[1'235], 0);
  EXPECT_EQ((*buffer)[2'499], 'c');

  r = ReadBlock(path, 12'000, engine::BlockSize, *buffer);
  EXPECT_TRUE(r.Read);
  EXPECT_EQ(r.Count, engine::BlockSize);
  EXPECT_EQ((*buffer)[0], 'd');
  // Block 25,000 ends exactly at 5,000,000,000 bytes, so it is full, and block 25,001 would start
  // at the end of the file.
  r = ReadBlock(path, 25'000, engine::BlockSize, *buffer);
  EXPECT_EQ(r.Count, engine::BlockSize);
  EXPECT_EQ((*buffer)[engine::BlockSize - 1], 'e');
  EXPECT_FALSE(ReadBlock(path, 25'001, engine::BlockSize, *buffer).Read);
}

TEST_F(Sampling, SampleFollowsTheReadingMethod) {
  std::string path = dir.Write("m", enginetest::Patterned(450'000));
  auto first = std::make_unique<SampleBuffer>();
  ReadResult one = ReadSample(path, ReadMethod::Spread, 1, engine::BlockSize, *first);
  // The spread sample covers the whole file, so the block number makes no difference to it.
  for (std::int32_t block : {2, 3, 9}) {
    ReadResult r = ReadSample(path, ReadMethod::Spread, block, engine::BlockSize, *buffer);
    EXPECT_TRUE(r.Read);
    ASSERT_EQ(r.Count, one.Count);
    EXPECT_TRUE(std::equal(buffer->begin(), buffer->begin() + r.Count, first->begin()));
  }
  ReadResult head = ReadSample(path, ReadMethod::Head, 3, engine::BlockSize, *buffer);
  EXPECT_EQ(head.Count, 50'000);
  EXPECT_EQ((*buffer)[0], static_cast<std::uint8_t>(PatternByte(400'000)));
  EXPECT_FALSE(ReadSample(path, ReadMethod::Head, 4, engine::BlockSize, *buffer).Read);

  std::string empty = dir.Write("empty", "");
  // An empty file counts as not read with Head but as read with zero bytes with Spread, so a
  // caller has to look at the count as well as the flag.
  EXPECT_FALSE(ReadSample(empty, ReadMethod::Head, 1, engine::BlockSize, *buffer).Read);
  ReadResult spread = ReadSample(empty, ReadMethod::Spread, 1, engine::BlockSize, *buffer);
  EXPECT_TRUE(spread.Read);
  EXPECT_EQ(spread.Count, 0);
}

TEST_F(Sampling, SourceReadsEachSampleOnce) {
  const std::string bytes = enginetest::Patterned(450'000);
  const std::string path = dir.Write("once", bytes);
  engine::SampleSource head(path, ReadMethod::Head);
  engine::SampleSource spread(path, ReadMethod::Spread);
  EXPECT_EQ(head.Read(1).Count, engine::BlockSize);
  EXPECT_EQ(spread.Read(1).Count, 2'500);
  // Replacing the contents shows which of the following reads use the file and which use the bytes
  // kept from before.
  dir.Write("once", std::string(450'000, 'z'));  // later reads of the file would see this
  EXPECT_EQ(head.Read(1).Count, engine::BlockSize);
  EXPECT_EQ(head.Bytes()[1], static_cast<std::uint8_t>(PatternByte(1)));
  // Block 3 is the same spread sample as block 1, so the kept bytes serve it. The step is 450,000
  // / 2,500 = 180, which puts sample byte 1 at offset 180.
  EXPECT_EQ(spread.Read(3).Count, 2'500);
  EXPECT_EQ(spread.Bytes()[1], static_cast<std::uint8_t>(PatternByte(180)));
  // Another block with Head is another sample, so this one does go to the file and finds the new
  // contents.
  EXPECT_EQ(head.Read(2).Count, engine::BlockSize);
  EXPECT_EQ(head.Bytes()[0], 'z');
}

TEST_F(Sampling, UnreadableFilesRaiseErrorsNamingThem) {
  const std::string missing = dir.Path() + "missing.bin";
  // A directory has to fail in the same way as a missing file, with either method.
  for (const std::string& path : {missing, dir.Path()}) {
    SCOPED_TRACE(path);
    for (ReadMethod method : {ReadMethod::Head, ReadMethod::Spread}) {
      try {
        ReadSample(path, method, 1, engine::BlockSize, *buffer);
        ADD_FAILURE() << "no error";
      } catch (const platform::FileOpenError& e) {
        EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
      }
    }
  }
}

}  // namespace
