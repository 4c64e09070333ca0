// Sound 169, every impact: a rolling explosion of 1.66 s. A sharp blast of bright noise opens
// it, then a deep rumble of ever darker noise rolls on in uneven surges over a low boom and
// slowly dies away; sparse crackles of debris fall in the first part.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/sounds/synth.h"

namespace res::sound {

std::vector<int16_t> ImpactSamples() {
  constexpr int kRate = 44100;
  constexpr size_t kSamples = 73011;
  constexpr double kLength = static_cast<double>(kSamples) / kRate;
  Noise noise(0x169);
  LowPass blast(3200, kRate);
  LowPass rumble1(1200, kRate), rumble2(1200, kRate);
  LowPass surge1(5, kRate), surge2(5, kRate);
  LowPass debris(4500, kRate);

  std::vector<double> signal(kSamples);
  double phase = 0;
  for (size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = 1.0 - std::exp(-t / 0.003);

    const double bang = blast(noise.Next()) * 2.0 * std::exp(-t / 0.06);

    // The rumble darkens as it goes, like a blast heard rolling off into the distance.
    const double cutoff = 180.0 + 1000.0 * std::exp(-t / 0.25);
    rumble1.SetCutoff(cutoff);
    rumble2.SetCutoff(cutoff);
    const double darkening = std::sqrt(1200.0 / cutoff);  // keeps the loudness as it darkens
    const double surge = std::clamp(0.6 + 25.0 * surge2(surge1(noise.Next())), 0.2, 1.4);
    const double roll =
        rumble2(rumble1(noise.Next())) * 6.0 * darkening * surge * std::exp(-t / 0.5);

    const double boomPitch = 45.0 + 25.0 * std::exp(-t / 0.2);
    phase += 2.0 * std::numbers::pi * boomPitch / kRate;
    const double boom = std::sin(phase) * 0.35 * std::exp(-t / 0.35);

    const double spark = noise.Next() > 1.0 - 0.004 * std::exp(-t / 0.35) ? noise.Next() : 0.0;
    const double crackle = debris(spark) * 3.0;

    // The last fifth fades smoothly to nothing, so the sound dies away rather than ends.
    const double rest = (kLength - t) / (0.2 * kLength);
    const double outro = rest < 1.0 ? rest * rest : 1.0;
    signal[i] = attack * outro * (bang + roll + boom + crackle);
  }
  return ToPcm16(signal, kRate);
}

}  // namespace res::sound
