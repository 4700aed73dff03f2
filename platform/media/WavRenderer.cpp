#include "platform/media/WavRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerFrame = kChannels * kBytesPerSample;
constexpr long kHeaderBytes = 44;

void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A sample of full scale 1 as a 16-bit one, rounded to the nearest step.
std::int16_t Pcm(float sample) {
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

WavRenderer::WavRenderer(Synth& synth, const std::string& wavPath)
    : synth_(synth),
      limiter_(synth.SampleRate()),
      file_(std::fopen(wavPath.c_str(), "wb")),
      left_(kBlockFrames),
      right_(kBlockFrames),
      bytes_(static_cast<std::size_t>(kBlockFrames) * kBytesPerFrame) {
  // The header is written with the sizes of an empty file first and completed by Finish.
  if (!file_ || !WriteHeader()) {
    if (file_) std::fclose(file_);
    Fail(kNoAudioOutput, PathText(wavPath));
  }
}

WavRenderer::~WavRenderer() {
  if (file_) std::fclose(file_);
}

bool WavRenderer::WriteHeader() {
  const auto rate = static_cast<std::uint32_t>(synth_.SampleRate());
  // A file past 4 GB keeps the largest sizes the header can hold.
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * kBytesPerFrame,
                                                     std::numeric_limits<std::uint32_t>::max() - kHeaderBytes);
  std::uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLittle(header + 4, static_cast<std::uint32_t>(data + kHeaderBytes - 8), 4);
  PutLittle(header + 16, 16, 4);  // the format chunk's size
  PutLittle(header + 20, 1, 2);   // PCM
  PutLittle(header + 22, kChannels, 2);
  PutLittle(header + 24, rate, 4);
  PutLittle(header + 28, rate * kBytesPerFrame, 4);
  PutLittle(header + 32, kBytesPerFrame, 2);
  PutLittle(header + 34, 8 * kBytesPerSample, 2);
  std::copy_n("data", 4, header + 36);
  PutLittle(header + 40, static_cast<std::uint32_t>(data), 4);
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, kHeaderBytes, file_) == kHeaderBytes;
}

bool WavRenderer::RenderBlock() {
  Fluid().fluid_synth_write_float(synth_.Get(), kBlockFrames, left_.data(), 0, 1, right_.data(), 0, 1);
  limiter_.Process(left_.data(), right_.data(), kBlockFrames);
  std::uint8_t* at = bytes_.data();
  for (int f = 0; f < kBlockFrames; ++f, at += kBytesPerFrame) {
    PutLittle(at, static_cast<std::uint16_t>(Pcm(left_[f])), kBytesPerSample);
    PutLittle(at + kBytesPerSample, static_cast<std::uint16_t>(Pcm(right_[f])), kBytesPerSample);
  }
  frames_ += kBlockFrames;
  return std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size();
}

bool WavRenderer::Finish() {
  const bool written = WriteHeader() && std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return written && closed;
}

}  // namespace media::detail
