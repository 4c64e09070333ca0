// The building blocks of the synthesized sounds: noise, a low-pass filter and the conversion of
// a finished signal to clean 16-bit samples.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/sounds/synth.h"

namespace res::sound {

double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // The top 53 bits give an exact double in [0, 1).
  return static_cast<double>(state_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

LowPass::LowPass(double cutoffHz, int sampleRate) : sampleRate_(sampleRate) {
  SetCutoff(cutoffHz);
}

void LowPass::SetCutoff(double cutoffHz) {
  a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / sampleRate_);
}

double LowPass::operator()(double x) {
  y_ += a_ * (x - y_);
  return y_;
}

std::vector<int16_t> ToPcm16(const std::vector<double>& signal, int sampleRate) {
  const size_t n = signal.size();
  std::vector<double> shaped = signal;
  // Raised-cosine edges: 2 ms in, 10 ms out, each reaching exactly zero at the outer sample.
  const size_t fadeIn = std::min(n / 2, static_cast<size_t>(sampleRate / 500));
  const size_t fadeOut = std::min(n / 2, static_cast<size_t>(sampleRate / 100));
  for (size_t i = 0; i < fadeIn; ++i) {
    shaped[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeIn);
  }
  for (size_t i = 0; i < fadeOut; ++i) {
    shaped[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeOut);
  }

  double peak = 0;
  for (double v : shaped) peak = std::max(peak, std::abs(v));
  // A little headroom below full scale so no sample clips.
  const double scale = peak > 0 ? 0.89 * 32767.0 / peak : 0.0;
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(shaped[i] * scale));
  }
  return pcm;
}

}  // namespace res::sound
