// The three sounds sound like what they are. Measured on the samples: where the energy lies in
// time and the spectral centroid (the "brightness") of short windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "resources/sounds/synth.h"

namespace {

// Power-weighted mean frequency of `length` samples from `begin` (Hann window, plain DFT).
double Centroid(const std::vector<int16_t>& s, size_t begin, size_t length, int rate) {
  double weighted = 0, total = 0;
  // Bin 0 is skipped so that a constant offset cannot pull the mean down, and bins above half the
  // rate only mirror the lower ones. A silent window leaves total at 0 and gives NaN, which fails
  // the less-than and greater-than checks of the callers.
  for (size_t k = 1; k < length / 2; ++k) {
    double re = 0, im = 0;
    for (size_t i = 0; i < length; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (length - 1));
      const double angle = 2 * std::numbers::pi * k * i / length;
      re += w * s[begin + i] * std::cos(angle);
      im -= w * s[begin + i] * std::sin(angle);
    }
    const double power = re * re + im * im;
    // Bin k stands for k * rate / length Hz, so 1024 samples at 44100 Hz resolve steps of about 43
    // Hz.
    weighted += power * k * rate / length;
    total += power;
  }
  return weighted / total;
}

double Rms(const std::vector<int16_t>& s, double from, double to, int rate) {
  // Seconds become a half-open sample range with no bounds check: `to` must lie after `from`, and
  // b must not pass the end of s.
  const size_t a = static_cast<size_t>(from * rate), b = static_cast<size_t>(to * rate);
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / (b - a));
}

TEST(WaveCharacter, LaunchIsAShortLowThump) {
  const std::vector<int16_t> s = res::sound::LaunchSamples();
  EXPECT_LT(Centroid(s, 1300, 2048, 44100), 300) << "low, heavy body after the crack";
  EXPECT_GT(Rms(s, 0.0, 0.1, 44100), 10 * Rms(s, 0.35, 0.5, 44100)) << "fast decay";
  EXPECT_GT(Rms(s, 0.0, 0.1, 44100), 8000) << "a punch, not a murmur";
}

TEST(WaveCharacter, ImpactIsABlastThatRollsOnDarkerAndDiesAway) {
  const std::vector<int16_t> s = res::sound::ImpactSamples();
  EXPECT_GT(Centroid(s, 0, 1024, 44100), 1500) << "a bright blast first";
  EXPECT_LT(Centroid(s, 22050, 2048, 44100), 500) << "then a dark rumble";

  // The last window stops at about sample 72765 of the 73011 that 146022 data bytes hold, so a
  // shorter sound needs earlier windows.
  const double windows[] = {Rms(s, 0.0, 0.25, 44100), Rms(s, 0.4, 0.65, 44100),
                            Rms(s, 0.8, 1.05, 44100), Rms(s, 1.2, 1.45, 44100),
                            Rms(s, 1.5, 1.65, 44100)};
  for (size_t i = 1; i < std::size(windows); ++i) {
    EXPECT_LT(windows[i], windows[i - 1]) << "dying away, window " << i;
  }
  EXPECT_GT(windows[2], 0.05 * windows[0]) << "still rolling after a second";
}

TEST(WaveCharacter, LaserSweepsQuicklyDownward) {
  const std::vector<int16_t> s = res::sound::LaserSamples();
  const double early = Centroid(s, 0, 1024, 22050);
  const double middle = Centroid(s, 1400, 1024, 22050);
  // This window ends at sample 3894 of the laser's 3896; Centroid does not check the length, so
  // shortening the sound means moving it.
  const double late = Centroid(s, 2870, 1024, 22050);
  EXPECT_GT(early, 1800) << "bright at the start";
  EXPECT_LT(middle, early);
  EXPECT_LT(late, middle);
  EXPECT_LT(late, 900) << "low at the end";
}

}  // namespace
