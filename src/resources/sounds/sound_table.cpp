// The look-up of the built-in sounds by resource number and type name. The images are built
// once, at first use, and kept for the life of the process; the game plays straight from them.
#include <algorithm>
#include <cctype>
#include <map>

#include "resources/resource_ids.h"
#include "resources/sounds/synth.h"
#include "resources/wave.h"

namespace res {
namespace {

using Images = std::map<int, std::vector<uint8_t>>;

Images BuildImages() {
  Images images;
  images[kSndLaunch] = sound::WriteWave(sound::LaunchSamples(), {44100, true});
  images[kSndImpact] = sound::WriteWave(sound::ImpactSamples(), {44100, false});
  images[kSndLaser] = sound::WriteWave(sound::LaserSamples(), {22050, true});
  return images;
}

// The sounds of type "WAV", the ones the game plays.
const Images& WavImages() {
  static const Images images = BuildImages();
  return images;
}

// The program also carries identical copies under the type "WAVE"; the game never looks them
// up, but they are separate resources with bytes of their own.
const Images& WaveCopies() {
  static const Images copies = WavImages();
  return copies;
}

bool SameName(std::string_view a, std::string_view b) {
  // std::equal rather than the ranges one, which the page's older library lacks.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

Blob Lookup(const Images& images, int id) {
  auto it = images.find(id);
  if (it == images.end()) return {};
  return {it->second.data(), it->second.size()};
}

}  // namespace

Blob FindResource(int id, std::string_view type) {
  if (SameName(type, "WAV")) return Lookup(WavImages(), id);
  if (SameName(type, "WAVE")) return Lookup(WaveCopies(), id);
  return {};
}

const std::vector<uint8_t>& WaveImage(int id) {
  static const std::vector<uint8_t> none;
  const Images& images = WavImages();
  auto it = images.find(id);
  return it == images.end() ? none : it->second;
}

}  // namespace res
