// Sound 234, the laser being fired: a bright zap of 0.18 s at 22050 Hz. Two detuned tones with
// a few harmonics sweep quickly downward, from a piercing high to a low buzz.
#include <cmath>
#include <numbers>

#include "resources/sounds/synth.h"

namespace res::sound {

std::vector<int16_t> LaserSamples() {
  constexpr int kRate = 22050;
  constexpr size_t kSamples = 3896;
  constexpr double kLength = static_cast<double>(kSamples) / kRate;
  constexpr double kHigh = 3000.0, kLow = 260.0;  // the top harmonic stays below 11025 Hz

  std::vector<double> signal(kSamples);
  double phase = 0, detuned = 0;
  for (size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = kHigh * std::pow(kLow / kHigh, t / kLength);
    phase += 2.0 * std::numbers::pi * pitch / kRate;
    detuned += 2.0 * std::numbers::pi * pitch * 1.5 / kRate;

    const double tone = std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) +
                        0.35 * std::sin(detuned);
    const double envelope = (1.0 - std::exp(-t / 0.002)) * std::pow(1.0 - 0.8 * t / kLength, 1.5);
    signal[i] = envelope * tone;
  }
  return ToPcm16(signal, kRate);
}

}  // namespace res::sound
