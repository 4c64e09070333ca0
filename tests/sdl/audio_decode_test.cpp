// Decoding a wave image to the device's format: rate conversion keeps pitch and length, mono
// reaches every channel, and images SDL cannot read are refused.
#include "framework/sdl/audio_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "resources/resource_ids.h"
#include "resources/sounds/synth.h"
#include "resources/wave.h"

namespace {

// A 1 kHz tone at half scale, `seconds` long, as a 22050 Hz image like the laser's.
std::vector<uint8_t> ToneImage(double seconds) {
  std::vector<int16_t> tone(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<int16_t>(
        std::lround(16384 * std::sin(2 * std::numbers::pi * 1000 * i / 22050.0)));
  }
  return res::sound::WriteWave(tone, {22050, true});
}

struct Target {
  int channels;
  int rate;
};

TEST(AudioDecode, ResamplingKeepsPitchLengthAndLevel) {
  const std::vector<uint8_t> image = ToneImage(0.5);
  for (const Target t : {Target{2, 44100}, Target{1, 48000}, Target{2, 22050}}) {
    SCOPED_TRACE(std::to_string(t.channels) + " x " + std::to_string(t.rate));
    const auto out = DecodeWave(image.data(), image.size(), t.channels, t.rate);
    ASSERT_TRUE(out.has_value());
    const size_t frames = out->size() / t.channels;
    EXPECT_NEAR(static_cast<double>(frames), 0.5 * t.rate, 0.002 * t.rate) << "same duration";

    // Away from the edges: count sign changes of the first channel and measure its level.
    const size_t from = frames / 5, to = frames * 4 / 5;
    int crossings = 0;
    double sumSquares = 0;
    for (size_t f = from; f < to; ++f) {
      const float a = (*out)[f * t.channels], b = (*out)[(f + 1) * t.channels];
      if ((a < 0) != (b < 0)) ++crossings;
      sumSquares += static_cast<double>(a) * a;
      for (int c = 1; c < t.channels; ++c) ASSERT_EQ((*out)[f * t.channels + c], a);
    }
    const double seconds = static_cast<double>(to - from) / t.rate;
    EXPECT_NEAR(crossings / seconds / 2, 1000.0, 10.0) << "same pitch";
    EXPECT_NEAR(std::sqrt(sumSquares / (to - from)), 0.5 / std::numbers::sqrt2, 0.01)
        << "same level, no imaging or stuffed zeros";
  }
}

TEST(AudioDecode, LaserAtTheDeviceRateLastsAsLong) {
  const res::Blob laser = res::FindResource(res::kSndLaser, "wav");
  const auto out = DecodeWave(laser.data, laser.size, 2, 44100);
  ASSERT_TRUE(out.has_value());
  EXPECT_NEAR(static_cast<double>(out->size() / 2), 3896.0 * 2, 16);
}

TEST(AudioDecode, RefusesWhatSdlCannotRead) {
  const res::Blob launch = res::FindResource(res::kSndLaunch, "wav");
  std::vector<uint8_t> notPcm(launch.data, launch.data + launch.size);
  notPcm[20] = 0x55;  // a compressed format tag
  const std::vector<uint8_t> garbage(200, 0xAB);
  const struct {
    const char* what;
    const uint8_t* data;
    size_t size;
  } cases[] = {
      {"null", nullptr, 0},
      {"empty", launch.data, 0},
      {"header only", launch.data, 12},
      {"no data chunk", launch.data, 50},
      {"not a wave", garbage.data(), garbage.size()},
      {"unknown format", notPcm.data(), notPcm.size()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeWave(c.data, c.size, 2, 44100).has_value()) << c.what;
  }
}

}  // namespace
