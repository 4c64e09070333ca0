/*
 * Plays built-in waves straight from their resource bytes, and names a wave again by the address
 * of those bytes, so a copy of it elsewhere gives 0.
 */
#include "sound/sound_effect.h"

#include "framework/afx_services.h"
#include "framework/host.h"
#include "resources/resource_ids.h"
#include "resources/wave.h"
#include "text/translate.h"

void PlaySoundEffect(int id) {
  const res::Blob wave = res::FindResource(id, "wav");
  if (wave.data == nullptr || !Host().PlayWave(wave.data, wave.size))
    AfxMessageBox(Tr(kSoundErrorText));
}

int SoundEffectId(const uint8_t* data) {
  for (int id : {res::kSndLaunch, res::kSndImpact, res::kSndLaser}) {
    if (data != nullptr && res::FindResource(id, "wav").data == data) return id;
  }
  return 0;
}
