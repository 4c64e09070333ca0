// Turning a RIFF/WAVE image in memory into samples the audio device can play as they are:
// interleaved 32-bit floats at the device's channel count and rate. SDL parses the image and
// converts it, so a 22050 Hz sound is properly resampled rather than stretched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What SdlAudio asks of the device; a real device may change rate and channels, SDL's disk
// driver keeps them.
inline constexpr int kRequestedRate = 44100;
inline constexpr int kRequestedChannels = 2;

// The image's samples converted to `channels` x `rate` floats, or nothing when SDL cannot
// read the image (not a wave, truncated, not a format SDL knows).
std::optional<std::vector<float>> DecodeWave(const uint8_t* data, size_t size, int channels,
                                             int rate);
