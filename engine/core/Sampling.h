#pragma once
// Reading the bytes a melody is made from: a numbered block from the head of the file, or single
// bytes spread evenly over the whole file. Every call opens the file, reads and closes it again.
// Sizes and offsets are 64-bit, so files of any size are sampled by the same rule.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/MenuChoices.h"
#include "platform/text/Sjis.h"

namespace engine {

inline constexpr std::int32_t BlockSize = 200'000;  // bytes per block; blocks count from 1
inline constexpr std::int32_t SampleSize = 2'500;   // bytes the spread method aims at

// The caller's buffer for one sample. 200,000 bytes: larger than the biggest spread sample
// (4,999 bytes), so one buffer serves both methods.
using SampleBuffer = std::array<std::uint8_t, BlockSize>;

struct ReadResult {
  bool Read = false;        // true when the call delivered a sample (see each reader)
  std::int32_t Count = 0;   // bytes placed at the start of the buffer; the rest is left alone
  std::int64_t Start = 0;   // file offset of the buffer's first byte
  std::int64_t Step = 1;    // distance in the file between two bytes of the buffer
  // File offset of sample byte `index`.
  std::int64_t OffsetOf(std::int32_t index) const { return Start + index * Step; }
};

// Distance between two bytes of the spread sample: size ÷ 2,500, at least 1.
std::int64_t SpreadStep(std::int64_t fileSize);

// Reads block `block` (from 1) of `blockSize` bytes (1 to BlockSize) into the buffer. Read is
// false, and the buffer untouched, when the block starts at or beyond the end of the file.
// Raises platform::FileOpenError when the file cannot be opened, FileReadError on a short read.
ReadResult ReadBlock(const text::String& path, std::int32_t block, std::int32_t blockSize,
                     SampleBuffer& buffer);

// Reads the bytes at offsets 0, step, 2 × step, … below the file size. Read is always true
// (Count 0 for an empty file). Raises as ReadBlock.
ReadResult ReadSpread(const text::String& path, SampleBuffer& buffer);

// The sample of the chosen reading method: the spread sample ignores the block number, so that
// every block gives the same bytes; the head method reads the block.
ReadResult ReadSample(const text::String& path, ReadMethod method, std::int32_t block,
                      std::int32_t blockSize, SampleBuffer& buffer);

// The samples of one conversion of one file, read by the chosen method. A block is read once
// however often it is asked for, and the spread sample, the same for every block number, once
// in all: the analysis and every pass of the note generation share it.
class SampleSource {
 public:
  SampleSource(text::String path, ReadMethod method);

  // The sample of `block` (from 1), as ReadSample gives it; Bytes() holds it until the next call.
  ReadResult Read(std::int32_t block);
  const SampleBuffer& Bytes() const { return *buffer_; }

 private:
  text::String path_;
  ReadMethod method_;
  // Only the bytes that a read gives are ever looked at, so the buffer is not cleared first: a
  // small file's conversion then touches a page or two of it, not all 200,000 bytes.
  std::unique_ptr<SampleBuffer> buffer_ = std::make_unique_for_overwrite<SampleBuffer>();
  std::int32_t block_ = 0;  // the block in the buffer; 0 before the first read
  ReadResult last_;
};

}  // namespace engine
