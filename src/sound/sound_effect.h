// The game's one sound call: plays a built-in wave by resource number, asynchronously.
#pragma once

#include <cstdint>

#include "text/translate.h"

// Plays sound `id` (res::kSndLaunch, kSndImpact or kSndLaser) from memory, cutting off any sound
// still playing. When it cannot be found or played, shows the sound-board message box and returns;
// the caller carries on as if it had played.
void PlaySoundEffect(int id);

// The number of the sound whose wave image PlaySoundEffect hands the host at `data`, 0 for any
// other bytes: how a headless run names the sounds its host was given.
int SoundEffectId(const uint8_t* data);

// The text of that message box, before translation.
inline constexpr const char* kSoundErrorText =
    N_("ERROR !!! Can not play the sound. \nNot find sound board !!!");
