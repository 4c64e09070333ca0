#include "app/replay_report.h"

#include <cstdio>

#include "app/match_report.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

void SoundTally::Add(const uint8_t* wave) {
  const int id = SoundEffectId(wave);
  launch += id == res::kSndLaunch;
  impact += id == res::kSndImpact;
  laser += id == res::kSndLaser;
}

std::string DescribeMatch(const CBRAMORIIView* view, const SoundTally& sounds) {
  if (!view) return {};
  const std::string state = DescribeMatchState(*view);
  if (state.empty()) return {};
  char hash[32];
  std::snprintf(hash, sizeof hash, "frame %016llx\n",
                static_cast<unsigned long long>(MatchFrameHash(*view)));
  return state + "sounds launch " + std::to_string(sounds.launch) + " impact " +
         std::to_string(sounds.impact) + " laser " + std::to_string(sounds.laser) + "\n" + hash;
}

std::string ReplayReport(const ReplayFacts& facts) {
  const std::string match = DescribeMatch(facts.view, facts.sounds);
  // The pauses the game asked for: what a replay in a window must at least take, so its wall
  // time can be held against it.
  return (match.empty() ? "no match was started\n" : match) + "paused " +
         std::to_string(facts.pausedMs) + " ms\nevents " + std::to_string(facts.played) + " of " +
         std::to_string(facts.total) + "\n" + facts.ending + "\n";
}
