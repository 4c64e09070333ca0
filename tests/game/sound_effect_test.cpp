// PlaySoundEffect on the test host: each request reaches the host with the sound's own image,
// a new request replaces the one before, and a sound that cannot be found or played ends in
// the sound-board message box, after which the caller carries on.
#include "sound/sound_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bramorii_app.h"
#include "framework/host.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"
#include "resources/wave.h"
#include "support/played_sounds.h"

namespace {

const std::string kSoundBox = std::string("Бранодол|") + kSoundErrorText;

class SoundEffectTest : public ::testing::Test {
 protected:
  TestHost host;
  ServicesScope services{host, nullptr};
  CBRAMORIIApp app;  // the caption of the message box is its title
};

TEST_F(SoundEffectTest, PlaysTheBuiltInImageInPlace) {
  for (int id : {res::kSndLaunch, res::kSndImpact, res::kSndLaser}) {
    host.ClearRecords();
    PlaySoundEffect(id);
    const res::Blob wave = res::FindResource(id, "WAV");
    ASSERT_EQ(host.Sounds().size(), 1u) << id;
    EXPECT_EQ(host.Sounds()[0].data, wave.data) << "straight from the resource, not a copy";
    EXPECT_EQ(host.Sounds()[0].size, wave.size);
    EXPECT_TRUE(host.MessageBoxes().empty());
  }
}

TEST_F(SoundEffectTest, NewRequestReplacesTheOneStillPlaying) {
  // A shot that hits at once: the launch is cut off by the impact, with no pause between.
  PlaySoundEffect(res::kSndLaunch);
  PlaySoundEffect(res::kSndImpact);
  EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaunch, res::kSndImpact}));
  EXPECT_EQ(host.Sounds()[0].timeMs, host.Sounds()[1].timeMs) << "playing never blocks";
  EXPECT_TRUE(host.Sleeps().empty());
  EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(SoundEffectTest, MissingNumberShowsTheSoundBoardBoxWithoutPlaying) {
  for (int id : {0, 130, 132, res::kPicBack, -res::kSndLaunch}) {
    host.ClearRecords();
    PlaySoundEffect(id);
    EXPECT_TRUE(host.Sounds().empty()) << id;
    EXPECT_EQ(host.MessageBoxes(), std::vector<std::string>{kSoundBox}) << id;
  }
  EXPECT_EQ(kSoundBox, "Бранодол|ERROR !!! Can not play the sound. \nNot find sound board !!!");
}

TEST_F(SoundEffectTest, DeviceFailureShowsTheBoxOnEveryRequestAndTheCallerCarriesOn) {
  host.SetSoundFails(true);
  // Without a sound device a cannon shot asks twice, and is told twice.
  PlaySoundEffect(res::kSndLaunch);
  PlaySoundEffect(res::kSndImpact);
  EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaunch, res::kSndImpact}));
  EXPECT_EQ(host.MessageBoxes(), (std::vector<std::string>{kSoundBox, kSoundBox}));
  EXPECT_FALSE(host.ExitStatus().has_value());

  host.SetSoundFails(false);
  PlaySoundEffect(res::kSndLaser);
  EXPECT_EQ(PlayedSoundIds(host).back(), res::kSndLaser);
  EXPECT_EQ(host.MessageBoxes().size(), 2u) << "nothing remembered: the next sound plays";
}

}  // namespace
