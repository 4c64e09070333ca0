// Built-in sounds: complete RIFF/WAVE file images, synthesized by code at first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace res {

struct Blob {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The resource with this number and type name, the type compared without regard to case
// ("wav" finds the sounds of type "WAV"). Returns an empty blob when there is none. The bytes
// live as long as the process.
Blob FindResource(int id, std::string_view type);

// The wave image of one sound, built on first use.
const std::vector<uint8_t>& WaveImage(int id);

}  // namespace res
