// The sound kit the three built-in waves are made with: a seeded noise source, simple filters,
// the final conversion to 16-bit PCM and the writer of the RIFF/WAVE file image. Everything is
// deterministic (no clock, no files, no global random state), so every build of the program
// carries exactly the same sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace res::sound {

// A small xorshift generator with its own state; equal seeds give equal noise.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next();  // uniform in [-1, 1)

 private:
  uint64_t state_;
};

// One-pole low-pass filter; `cutoffHz` sets where it starts to roll off.
class LowPass {
 public:
  LowPass(double cutoffHz, int sampleRate);
  double operator()(double x);
  void SetCutoff(double cutoffHz);

 private:
  int sampleRate_;
  double a_ = 0;
  double y_ = 0;
};

// Scales `signal` so its peak sits safely below full scale, forces a silent first and last
// sample with short fades (no click when playback starts or ends) and rounds to 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<double>& signal, int sampleRate);

// How the image's chunks are laid out.
struct WaveLayout {
  int sampleRate;
  bool extendedFormat;  // true: 18-byte format chunk (cbSize 0) followed by a 4-byte fact chunk
};

// A complete RIFF/WAVE image of mono 16-bit PCM.
std::vector<uint8_t> WriteWave(const std::vector<int16_t>& samples, WaveLayout layout);

// The three sounds as samples, each exactly as long as its image needs.
std::vector<int16_t> LaunchSamples();  // 22050 samples at 44100 Hz: a heavy cannon thump
std::vector<int16_t> ImpactSamples();  // 73011 samples at 44100 Hz: a rolling explosion
std::vector<int16_t> LaserSamples();   // 3896 samples at 22050 Hz: a bright downward zap

}  // namespace res::sound
