// The numbers of the sounds a test host was given, in order (0 for bytes that are none of the
// game's sounds).
#pragma once

#include <vector>

#include "framework/test_host/test_host.h"
#include "sound/sound_effect.h"

inline std::vector<int> PlayedSoundIds(const TestHost& host) {
  std::vector<int> ids;
  for (const TestHost::SoundRecord& sound : host.Sounds()) ids.push_back(SoundEffectId(sound.data));
  return ids;
}
