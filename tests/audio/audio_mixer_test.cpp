// The playback mixer: a sound plays verbatim and then silence; a new sound takes over at once
// while the one it replaces ramps down to nothing within the fade, so the cut never clicks.
#include "framework/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Samples are interleaved and each one differs from its neighbours, so a skipped, repeated or
// swapped sample breaks an exact comparison. Ramp(10, 2, 0.1f) gives 20 samples, from 0.1 to about
// 0.119.
std::vector<float> Ramp(size_t frames, int channels, float base) {
  std::vector<float> s(frames * channels);
  for (size_t i = 0; i < s.size(); ++i) s[i] = base + 0.001f * static_cast<float>(i);
  return s;
}

std::vector<float> Render(AudioMixer& mixer, size_t frames, int channels) {
  // Prefilled with a value no test expects, so samples the mixer leaves unwritten, or adds to
  // instead of overwriting, can't pass for silence.
  std::vector<float> out(frames * channels, 99.0f);
  mixer.Render(out.data(), frames);
  return out;
}

TEST(AudioMixer, PlaysASoundVerbatimAcrossBuffersThenSilence) {
  AudioMixer mixer(2, 8);
  EXPECT_EQ(Render(mixer, 4, 2), std::vector<float>(8, 0.0f)) << "silent before any sound";
  const std::vector<float> sound = Ramp(10, 2, 0.1f);
  mixer.Start(sound);
  EXPECT_TRUE(mixer.Playing());
  std::vector<float> heard = Render(mixer, 3, 2);
  // The sound has 10 frames: 3 went into the first buffer, so this one holds the last 7 and then 2
  // of silence.
  const std::vector<float> rest = Render(mixer, 9, 2);
  heard.insert(heard.end(), rest.begin(), rest.end());
  std::vector<float> expected = sound;
  expected.resize(24, 0.0f);
  EXPECT_EQ(heard, expected);
  EXPECT_FALSE(mixer.Playing());
}

TEST(AudioMixer, NewSoundStartsAtOnceAndTheOldOneFadesOut) {
  constexpr size_t kFade = 8;
  AudioMixer mixer(1, kFade);
  mixer.Start(std::vector<float>(100, 0.8f));
  Render(mixer, 10, 1);
  const std::vector<float> next = Ramp(30, 1, 0.0f);
  mixer.Start(next);
  const std::vector<float> out = Render(mixer, 30, 1);

  float previousGain = 1.0f;
  for (size_t f = 0; f < kFade; ++f) {
    // The voices add up, so out = next + gain * 0.8; subtracting the known new sound and dividing
    // by the old level leaves the gain.
    const float old = (out[f] - next[f]) / 0.8f;  // what is left of the replaced sound
    EXPECT_LT(old, previousGain) << "frame " << f;
    EXPECT_GT(old, 0.0f) << "frame " << f;
    EXPECT_LE(previousGain - old, 1.0f / kFade + 1e-5f) << "no step larger than the ramp's";
    previousGain = old;
  }
  // The last fade frame may keep at most 1/8 of the old sound, so the drop to nothing at frame 8
  // is no bigger than the steps before it.
  EXPECT_LT(previousGain, 1.0f / kFade + 1e-5f) << "fades all the way down";
  for (size_t f = kFade; f < out.size(); ++f) EXPECT_EQ(out[f], next[f]) << "frame " << f;
}

TEST(AudioMixer, ShortRemainderFadesOnlyWhatIsLeft) {
  AudioMixer mixer(1, 8);
  mixer.Start(std::vector<float>(12, 0.5f));
  // Leaves 3 of the 12 frames, fewer than the 8 of the fade. The replacement is all zeros, so
  // whatever is heard next comes from the old sound.
  Render(mixer, 9, 1);
  mixer.Start(std::vector<float>(20, 0.0f));
  const std::vector<float> out = Render(mixer, 20, 1);
  for (size_t f = 0; f < 3; ++f) EXPECT_GT(out[f], 0.0f);
  for (size_t f = 3; f < out.size(); ++f) EXPECT_EQ(out[f], 0.0f) << "frame " << f;
}

TEST(AudioMixer, ReplacingDuringAFadeStillFadesEveryReplacedSound) {
  // A loud sound is replaced, and its replacement replaced again a frame later: the loud one
  // keeps ramping smoothly instead of being dropped, and nothing lingers past the fade.
  constexpr size_t kFade = 16;
  AudioMixer mixer(1, kFade);
  mixer.Start(std::vector<float>(100, 0.9f));
  std::vector<float> out = Render(mixer, 5, 1);
  mixer.Start(std::vector<float>(100, 0.0f));
  const std::vector<float> first = Render(mixer, 1, 1);
  mixer.Start(std::vector<float>(100, 0.0f));
  const std::vector<float> rest = Render(mixer, 40, 1);
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), rest.begin(), rest.end());
  // Starts at 1 to compare neighbours across the joins too: the replacements fall at frames 5 and
  // 6.
  for (size_t f = 1; f < out.size(); ++f) {
    EXPECT_LE(std::abs(out[f] - out[f - 1]), 0.9f / kFade + 1e-5f) << "frame " << f;
  }
  // The fade counts from the first replacement, at frame 5, so it is over by frame 21; the second
  // Start must not restart it.
  for (size_t f = 5 + kFade; f < out.size(); ++f) EXPECT_EQ(out[f], 0.0f) << "frame " << f;
  EXPECT_TRUE(mixer.Playing());
}

TEST(AudioMixer, StartHandsBackFinishedBuffersForFreeingOutsideTheLock) {
  AudioMixer mixer(1, 4);
  EXPECT_TRUE(mixer.Start(std::vector<float>(6, 0.1f)).empty());
  EXPECT_TRUE(mixer.Start(std::vector<float>(6, 0.2f)).empty()) << "the first one fades";
  // Six frames outlast the first sound's 4-frame fade and use up the second sound exactly, so both
  // are done before the next Start.
  Render(mixer, 6, 1);
  const auto retired = mixer.Start(std::vector<float>(6, 0.3f));
  // An ASSERT, since indexing below needs both entries.
  ASSERT_EQ(retired.size(), 2u) << "the faded voice and the finished one";
  EXPECT_EQ(retired[0], std::vector<float>(6, 0.1f));
  EXPECT_EQ(retired[1], std::vector<float>(6, 0.2f));
}

}  // namespace
