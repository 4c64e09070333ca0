// SdlAudio through SDL's disk audio driver, which writes everything the device plays to a file:
// a played sound reaches the output, a new sound cuts off the one still playing, and a missing
// driver or an unreadable image is a failure that the next request tries again.
#include "framework/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/sdl/audio_decode.h"
#include "resources/resource_ids.h"
#include "resources/wave.h"

namespace {

class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
      GTEST_SKIP() << "SDL audio is already running in this process with another driver";
    }
    path_ = ::testing::TempDir() + "sdl_audio_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    // A 512-frame buffer every 4 ms: nearly three times real speed, yet the impact still lasts
    // long enough to be cut.
    setenv("SDL_DISKAUDIODELAY", "4", 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    if (!path_.empty()) std::remove(path_.c_str());
  }

  // Everything the device played, as the interleaved floats the disk driver wrote. Read after
  // the SdlAudio is gone, which closes the device and flushes the file.
  std::vector<float> Output() const {
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  static res::Blob Sound(int id) { return res::FindResource(id, "wav"); }
  // The sound as the device receives it (the disk driver keeps the requested format).
  static std::vector<float> Decoded(int id) {
    const res::Blob wave = Sound(id);
    return DecodeWave(wave.data, wave.size, kRequestedChannels, kRequestedRate).value();
  }

  std::string path_;
};

size_t FirstNonZero(const std::vector<float>& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == 0.0f) ++i;
  return i;
}

size_t LastNonZero(const std::vector<float>& s) {
  size_t i = s.size();
  while (i > 0 && s[i - 1] == 0.0f) --i;
  return i - 1;
}

bool SilentFrom(const std::vector<float>& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] != 0.0f) return false;
  }
  return true;
}

TEST_F(DiskAudioTest, PlayedSoundReachesTheOutput) {
  const std::vector<float> launch = Decoded(res::kSndLaunch);
  {
    SdlAudio audio;
    const res::Blob wave = Sound(res::kSndLaunch);
    ASSERT_TRUE(audio.Play(wave.data, wave.size)) << SDL_GetError();
    SDL_Delay(450);  // the half second of sound takes about 180 ms at the driver's speed
  }
  const std::vector<float> out = Output();
  ASSERT_GT(out.size(), launch.size());
  const size_t first = FirstNonZero(out);
  ASSERT_LT(first, out.size()) << "the output stayed silent";
  // The launch sound begins with silent samples of its own; line the two up on the first
  // sound that is heard.
  ASSERT_GE(first, FirstNonZero(launch));
  const size_t start = first - FirstNonZero(launch);
  ASSERT_LE(start + launch.size(), out.size()) << "the sound did not play to its end";
  EXPECT_TRUE(std::equal(launch.begin(), launch.end(), out.begin() + start))
      << "the output is the launch sound, sample for sample";
  EXPECT_TRUE(SilentFrom(out, start + launch.size()));
}

// Also shows that Play returns while its sound still plays: the second request arrives in time
// to cut the first.
TEST_F(DiskAudioTest, NewSoundCutsOffTheOneStillPlaying) {
  const std::vector<float> impact = Decoded(res::kSndImpact);
  const std::vector<float> laser = Decoded(res::kSndLaser);
  {
    SdlAudio audio;
    const res::Blob first = Sound(res::kSndImpact), second = Sound(res::kSndLaser);
    ASSERT_TRUE(audio.Play(first.data, first.size)) << SDL_GetError();
    SDL_Delay(150);  // the impact sounds; at the driver's speed it would go on for 570 ms
    ASSERT_TRUE(audio.Play(second.data, second.size)) << SDL_GetError();
    SDL_Delay(200);
  }
  const std::vector<float> out = Output();
  const size_t firstHeard = FirstNonZero(out);
  ASSERT_LT(firstHeard, out.size()) << "the output stayed silent";
  ASSERT_GE(firstHeard, FirstNonZero(impact));
  const size_t impactStart = firstHeard - FirstNonZero(impact);
  // The laser is the last thing heard; after it the output is silent, so the impact did not
  // resume or go on underneath.
  const size_t lastHeard = LastNonZero(out);
  ASSERT_GE(lastHeard, LastNonZero(laser));
  const size_t laserStart = lastHeard - LastNonZero(laser);
  ASSERT_GT(laserStart, impactStart) << "the impact was heard before the cut";
  ASSERT_LT(laserStart - impactStart, impact.size()) << "the impact was cut short";

  EXPECT_TRUE(std::equal(out.begin() + impactStart, out.begin() + laserStart, impact.begin()))
      << "up to the cut, the impact as it is";
  // After a fade of a few milliseconds the output is the laser alone.
  const size_t fade = 10 * kRequestedRate / 1000 * kRequestedChannels;
  EXPECT_TRUE(std::equal(laser.begin() + fade, laser.end(), out.begin() + laserStart + fade))
      << "after the cut, the laser alone";
}

TEST_F(DiskAudioTest, FailuresAreReportedEveryTimeAndNotRemembered) {
  const res::Blob wave = Sound(res::kSndLaser);
  SdlAudio audio;
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(audio.Play(wave.data, wave.size)) << "no audio driver";
  EXPECT_FALSE(audio.Play(wave.data, wave.size)) << "still none: the failure is reported again";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_TRUE(audio.Play(wave.data, wave.size)) << "the driver is back: " << SDL_GetError();

  const std::vector<uint8_t> garbage(64, 0x5A);
  EXPECT_FALSE(audio.Play(garbage.data(), garbage.size())) << "not a wave";
  EXPECT_FALSE(audio.Play(wave.data, 40)) << "a truncated wave";
  EXPECT_FALSE(audio.Play(nullptr, 0));
  EXPECT_TRUE(audio.Play(wave.data, wave.size)) << "a bad image spoils nothing for the next";
}

}  // namespace
