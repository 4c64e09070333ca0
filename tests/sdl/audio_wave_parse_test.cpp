// The built-in wave images read back by SDL's own WAV loader: what the game hands to the audio
// device is a wave SDL understands, with the format and the samples the image says it has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "resources/resource_ids.h"
#include "resources/wave.h"

namespace {

struct Expected {
  int id;
  int rate;
  Uint32 dataBytes;
  size_t dataOffset;  // where the samples start in the image
};

TEST(AudioWaveParse, SdlReadsEveryBuiltInSound) {
  const Expected sounds[] = {
      {res::kSndLaunch, 44100, 44100, 58},
      {res::kSndImpact, 44100, 146022, 44},
      {res::kSndLaser, 22050, 7792, 58},
  };
  for (const Expected& e : sounds) {
    SCOPED_TRACE(e.id);
    const res::Blob wave = res::FindResource(e.id, "wav");
    ASSERT_NE(wave.data, nullptr);
    SDL_AudioSpec loaded{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data, static_cast<int>(wave.size)), 1, &loaded,
                             &samples, &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(loaded.format, AUDIO_S16LSB);
    EXPECT_EQ(loaded.channels, 1);
    EXPECT_EQ(loaded.freq, e.rate);
    ASSERT_EQ(length, e.dataBytes);
    EXPECT_EQ(std::memcmp(samples, wave.data + e.dataOffset, length), 0);
    SDL_FreeWAV(samples);
  }
}

}  // namespace
