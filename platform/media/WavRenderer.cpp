/*
 * Turns the synthesizer's output into a 16-bit stereo WAV file, one block at a time. The
 * constructor puts a 44-byte header in place; each RenderBlock takes floats from the synthesizer,
 * limits them, packs them as interleaved samples and appends them. Finish then goes back and
 * rewrites the header from the frame count, so a file dropped before Finish still has the header
 * of an empty one.
 */
#include "platform/media/WavRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/files/LittleEndian.h"
#include "platform/media/Failure.h"
#include "platform/media/Player.h"

namespace media::detail {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerFrame = kChannels * kBytesPerSample;
constexpr long kHeaderBytes = 44;

// A sample of full scale 1 as a 16-bit one, rounded to the nearest step.
std::int16_t Pcm(float sample) {
  // Full scale is 32767 on both sides: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384. The
  // clamp keeps a louder sample from wrapping round.
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

WavRenderer::WavRenderer(Synth& synth, const std::string& wavPath)
    : synth_(synth),
      limiter_(synth.SampleRate()),
      file_(std::fopen(wavPath.c_str(), "wb")),
      left_(kBlockFrames),
      right_(kBlockFrames) {
  bytes_.reserve(static_cast<std::size_t>(kBlockFrames) * kBytesPerFrame);
  // The header is written with the sizes of an empty file first and completed by Finish.
  if (!file_ || !WriteHeader()) {
    // The destructor does not run for a constructor that throws, so the file is closed here.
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
  const auto data = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(frames_ * kBytesPerFrame, std::numeric_limits<std::uint32_t>::max() - kHeaderBytes));
  std::vector<unsigned char> header = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: one second at 44.1 kHz has 176400 bytes of
  // data and 176436 here.
  files::PutU32(header, data + kHeaderBytes - 8);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  files::PutU32(header, 16);  // the format chunk's size
  files::PutU16(header, 1);   // PCM
  files::PutU16(header, kChannels);
  files::PutU32(header, rate);
  files::PutU32(header, rate * kBytesPerFrame);
  files::PutU16(header, kBytesPerFrame);
  files::PutU16(header, 8 * kBytesPerSample);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  files::PutU32(header, data);
  // The header has the same length each time, so rewriting it leaves the samples behind it
  // untouched.
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

bool WavRenderer::RenderBlock() {
  Fluid().fluid_synth_write_float(synth_.Get(), kBlockFrames, left_.data(), 0, 1, right_.data(), 0, 1);
  limiter_.Process(left_.data(), right_.data(), kBlockFrames);
  bytes_.clear();
  for (int f = 0; f < kBlockFrames; ++f) {
    files::PutU16(bytes_, static_cast<std::uint16_t>(Pcm(left_[f])));
    files::PutU16(bytes_, static_cast<std::uint16_t>(Pcm(right_[f])));
  }
  frames_ += kBlockFrames;
  return std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size();
}

bool WavRenderer::Finish() {
  const bool written = WriteHeader() && std::fflush(file_) == 0;
  // Closed even when the header failed; the null pointer then keeps the destructor from closing it
  // again.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return written && closed;
}

}  // namespace media::detail
