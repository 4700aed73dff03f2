#include "engine/core/Sampling.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/files/FileStream.h"

namespace engine {
namespace {

// Bytes read at once when the spread bytes lie close together: one read covers as many sample
// bytes as fit, instead of a seek and a one-byte read for each.
constexpr std::int64_t SpreadChunk = 64 * 1024;

}  // namespace

std::int64_t SpreadStep(std::int64_t fileSize) {
  return std::max<std::int64_t>(1, fileSize / SampleSize);
}

ReadResult ReadBlock(const text::String& path, std::int32_t block, std::int32_t blockSize,
                     SampleBuffer& buffer) {
  if (block < 1 || blockSize < 1 || blockSize > BlockSize)
    throw std::invalid_argument("ReadBlock: block from 1, size from 1 to BlockSize");
  files::FileStream stream(path, files::FileStream::Mode::Read);
  const std::int64_t size = stream.Size();
  const std::int64_t start = std::int64_t{block - 1} * blockSize;
  const std::int64_t count = std::min<std::int64_t>(blockSize, size - start);
  if (count < 1) return {};
  stream.Seek(start);
  stream.Read(buffer.data(), static_cast<std::size_t>(count));
  return {true, static_cast<std::int32_t>(count), start, 1};
}

ReadResult ReadSpread(const text::String& path, SampleBuffer& buffer) {
  files::FileStream stream(path, files::FileStream::Mode::Read);
  const std::int64_t size = stream.Size();
  const std::int64_t step = SpreadStep(size);
  if (step == 1) {  // below 5,000 bytes: the sample is the whole file
    if (size > 0) stream.Read(buffer.data(), static_cast<std::size_t>(size));
    return {true, static_cast<std::int32_t>(size), 0, 1};
  }
  // Sample bytes that one read may cover; 1 when they lie further apart than a chunk.
  const std::int64_t perRead = std::max<std::int64_t>(1, SpreadChunk / step);
  std::vector<std::uint8_t> chunk(perRead > 1 ? static_cast<std::size_t>((perRead - 1) * step + 1) : 0);
  std::int32_t count = 0;
  for (std::int64_t offset = 0; offset < size;) {
    const std::int64_t left = (size - 1 - offset) / step + 1;  // sample bytes from here on
    const std::int64_t n = std::min(perRead, left);
    stream.Seek(offset);
    if (n == 1) {
      stream.Read(buffer.data() + count, 1);
      ++count;
    } else {
      stream.Read(chunk.data(), static_cast<std::size_t>((n - 1) * step + 1));
      for (std::int64_t i = 0; i < n; ++i) buffer[count++] = chunk[static_cast<std::size_t>(i * step)];
    }
    offset += n * step;
  }
  return {true, count, 0, step};
}

ReadResult ReadSample(const text::String& path, ReadMethod method, std::int32_t block,
                      std::int32_t blockSize, SampleBuffer& buffer) {
  if (method == ReadMethod::Spread) return ReadSpread(path, buffer);
  return ReadBlock(path, block, blockSize, buffer);
}

SampleSource::SampleSource(text::String path, ReadMethod method)
    : path_(std::move(path)), method_(method) {}

ReadResult SampleSource::Read(std::int32_t block) {
  const bool same = block_ != 0 && (method_ == ReadMethod::Spread || block == block_);
  if (!same) {
    last_ = ReadSample(path_, method_, block, BlockSize, *buffer_);
    block_ = block;
  }
  return last_;
}

}  // namespace engine
