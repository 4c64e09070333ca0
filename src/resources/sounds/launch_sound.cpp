// Sound 131, the cannon's launch: half a second of heavy thump. A low sine whose pitch drops
// like a pressure wave carries the weight, a short burst of filtered noise gives the muzzle
// crack, and a faint low rumble lets it die away instead of stopping dead.
#include <cmath>
#include <numbers>

#include "resources/sounds/synth.h"

namespace res::sound {

std::vector<int16_t> LaunchSamples() {
  constexpr int kRate = 44100;
  constexpr size_t kSamples = 22050;
  Noise noise(0x131);
  LowPass crack(2400, kRate);
  LowPass rumble1(320, kRate), rumble2(320, kRate);

  std::vector<double> signal(kSamples);
  double phase = 0;
  for (size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = 1.0 - std::exp(-t / 0.0025);

    // The second harmonic keeps the thump audible on small speakers.
    const double pitch = 55.0 + 120.0 * std::exp(-t / 0.04);
    phase += 2.0 * std::numbers::pi * pitch / kRate;
    const double body = (std::sin(phase) + 0.35 * std::sin(2 * phase)) * std::exp(-t / 0.09);

    const double burst = crack(noise.Next()) * 2.2 * std::exp(-t / 0.018);
    const double tail = rumble2(rumble1(noise.Next())) * 7.0 * std::exp(-t / 0.14);

    signal[i] = attack * (body + 0.55 * burst + 0.45 * tail);
  }
  return ToPcm16(signal, kRate);
}

}  // namespace res::sound
