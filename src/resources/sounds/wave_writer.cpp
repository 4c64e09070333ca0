// Writes mono 16-bit PCM samples as a complete RIFF/WAVE file image, little-endian, with either
// the short 16-byte format chunk or the 18-byte one followed by a fact chunk.
#include <cstddef>
#include <utility>

#include "resources/sounds/synth.h"

namespace res::sound {
namespace {

class ByteWriter {
 public:
  explicit ByteWriter(size_t reserve) { bytes_.reserve(reserve); }
  void Tag(const char (&id)[5]) { bytes_.insert(bytes_.end(), id, id + 4); }
  void U16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> WriteWave(const std::vector<int16_t>& samples, WaveLayout layout) {
  constexpr uint32_t kChannels = 1;
  constexpr uint32_t kBits = 16;
  constexpr uint32_t kBlockAlign = kChannels * kBits / 8;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBlockAlign;
  const uint32_t fmtBytes = layout.extendedFormat ? 18 : 16;
  const uint32_t factChunk = layout.extendedFormat ? 8 + 4 : 0;
  const uint32_t riffBytes = 4 + (8 + fmtBytes) + factChunk + (8 + dataBytes);

  ByteWriter out(8 + riffBytes);
  out.Tag("RIFF");
  out.U32(riffBytes);
  out.Tag("WAVE");

  out.Tag("fmt ");
  out.U32(fmtBytes);
  out.U16(1);  // PCM
  out.U16(kChannels);
  out.U32(static_cast<uint32_t>(layout.sampleRate));
  out.U32(static_cast<uint32_t>(layout.sampleRate) * kBlockAlign);
  out.U16(kBlockAlign);
  out.U16(kBits);
  if (layout.extendedFormat) {
    out.U16(0);  // cbSize: no extra format bytes
    out.Tag("fact");
    out.U32(4);
    out.U32(static_cast<uint32_t>(samples.size()));
  }

  out.Tag("data");
  out.U32(dataBytes);
  for (int16_t s : samples) out.U16(static_cast<uint16_t>(s));
  return out.Take();
}

}  // namespace res::sound
