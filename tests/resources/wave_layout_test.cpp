// The three built-in wave images, checked byte by byte wherever their layout is fixed: the chunk
// ids and sizes, the format fields, the fact value, the data size, and clean PCM inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "resources/sounds/synth.h"
#include "resources/wave.h"

namespace {

struct Layout {
  int id;
  uint32_t rate;
  uint32_t dataBytes;
  bool factChunk;  // an 18-byte format chunk and a fact chunk precede the data
};

const Layout kLayouts[] = {
    {res::kSndLaunch, 44100, 44100, true},
    {res::kSndImpact, 44100, 146022, false},
    {res::kSndLaser, 22050, 7792, true},
};

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}
std::vector<int16_t> Samples(const std::vector<uint8_t>& image, size_t dataAt, uint32_t bytes) {
  std::vector<int16_t> samples(bytes / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(U16(image, dataAt + 2 * i));
  }
  return samples;
}

class WaveLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(WaveLayoutTest, ChunksAndFormatFieldsAreExact) {
  const Layout& l = GetParam();
  const std::vector<uint8_t>& image = res::WaveImage(l.id);
  const uint32_t fmtBytes = l.factChunk ? 18 : 16;
  const size_t dataChunk = 12 + 8 + fmtBytes + (l.factChunk ? 12 : 0);
  ASSERT_EQ(image.size(), dataChunk + 8 + l.dataBytes);

  EXPECT_EQ(Tag(image, 0), "RIFF");
  EXPECT_EQ(U32(image, 4), image.size() - 8);
  EXPECT_EQ(Tag(image, 8), "WAVE");

  EXPECT_EQ(Tag(image, 12), "fmt ");
  EXPECT_EQ(U32(image, 16), fmtBytes);
  EXPECT_EQ(U16(image, 20), 1u);  // PCM
  EXPECT_EQ(U16(image, 22), 1u);  // mono
  EXPECT_EQ(U32(image, 24), l.rate);
  EXPECT_EQ(U32(image, 28), l.rate * 2);  // bytes per second
  EXPECT_EQ(U16(image, 32), 2u);          // block align
  EXPECT_EQ(U16(image, 34), 16u);         // bits per sample
  if (l.factChunk) {
    EXPECT_EQ(U16(image, 36), 0u);  // cbSize
    EXPECT_EQ(Tag(image, 38), "fact");
    EXPECT_EQ(U32(image, 42), 4u);
    EXPECT_EQ(U32(image, 46), l.dataBytes / 2);  // sample count
  }

  EXPECT_EQ(Tag(image, dataChunk), "data");
  EXPECT_EQ(U32(image, dataChunk + 4), l.dataBytes);
}

TEST_P(WaveLayoutTest, SamplesAreNormalisedUnclippedAndStartAndEndSilent) {
  const Layout& l = GetParam();
  const std::vector<uint8_t>& image = res::WaveImage(l.id);
  const size_t dataAt = 12 + 8 + (l.factChunk ? 18 + 12 : 16) + 8;
  const std::vector<int16_t> samples = Samples(image, dataAt, l.dataBytes);

  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 32767 * 8 / 10) << "loud enough to be heard over the game";
  EXPECT_LT(peak, 32767) << "no sample sits at full scale";
  // Both ends ramp from silence rather than jump to it, so neither start nor end clicks.
  EXPECT_LT(std::abs(samples[1]), 328);
  EXPECT_LT(std::abs(samples[samples.size() - 2]), 328);
}

INSTANTIATE_TEST_SUITE_P(BuiltInSounds, WaveLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(WaveSynthesis, IsDeterministic) {
  // Built afresh, each sound comes out identical to the one the program carries.
  const struct {
    int id;
    std::vector<int16_t> (*make)();
    res::sound::WaveLayout layout;
  } sounds[] = {
      {res::kSndLaunch, res::sound::LaunchSamples, {44100, true}},
      {res::kSndImpact, res::sound::ImpactSamples, {44100, false}},
      {res::kSndLaser, res::sound::LaserSamples, {22050, true}},
  };
  for (const auto& s : sounds) {
    EXPECT_EQ(res::sound::WriteWave(s.make(), s.layout), res::WaveImage(s.id)) << s.id;
  }
}

}  // namespace
