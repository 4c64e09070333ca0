// Runs saved fuzz inputs (the seed corpus and every crash kept as a regression) through the
// fuzz target without libFuzzer, so they are checked in every ordinary test run; and checks that
// each seed still reaches what it was written for, which an encoding change would quietly undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_run.h"
#include "resources/resource_ids.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadInput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

FuzzOutcome Play(const std::vector<uint8_t>& bytes) {
  return RunFuzzInput(bytes.data(), bytes.size());
}

std::string Describe(const FuzzOutcome& o) {
  std::string dialogs;
  // Appended in two steps: GCC 12 at -O3 takes " " + a temporary string for an overlapping
  // copy (-Wrestrict).
  for (int id : o.dialogs) {
    dialogs += ' ';
    dialogs += std::to_string(id);
  }
  return "events " + std::to_string(o.events) + ", hits " + std::to_string(o.leftHits) + "/" +
         std::to_string(o.rightHits) + ", shots " + std::to_string(o.leftShots) + "/" +
         std::to_string(o.rightShots) + ", x " + std::to_string(o.leftX) + "/" +
         std::to_string(o.rightX) + ", laser sounds " + std::to_string(o.laserSounds) +
         (o.aimed ? ", aimed" : "") + (o.gameOver ? ", game over" : "") +
         (o.exited ? ", exited" : "") + ", dialogs" + dialogs;
}

// What each seed of make_seeds.sh was written to reach.
struct SeedCase {
  const char* file;
  std::function<bool(const FuzzOutcome&)> reached;
};

// Every saved input keeps the invariants (a broken one aborts the run), and each seed still
// reaches what it was written for.
TEST(FuzzInputs, SavedInputsKeepTheInvariantsAndSeedsTheirPurpose) {
  const SeedCase cases[] = {
      {"cannon_duel", [](const FuzzOutcome& o) { return o.leftHits == 2 && o.rightHits == 2; }},
      {"full_match",
       [](const FuzzOutcome& o) { return o.aimed && o.leftHits >= 8 && o.gameOver && o.exited; }},
      {"drive_and_aim",
       [](const FuzzOutcome& o) { return o.leftX > 100 && o.rightX < 950 && o.leftShots == 1; }},
      {"aiming", [](const FuzzOutcome& o) { return o.aimed && o.leftShots + o.rightShots == 0; }},
      // The fifth press of the left player finds no fuel.
      {"laser",
       [](const FuzzOutcome& o) {
         return o.leftShots == 4 && o.rightShots == 4 && o.laserSounds >= 8;
       }},
      {"menus_and_new_match",
       [](const FuzzOutcome& o) {
         return o.exited &&
                o.dialogs == std::vector<int>{res::kDlgAbout, res::kDlgHelp, res::kDlgNames,
                                              res::kDlgNames, res::kDlgNames};
       }},
      {"odd_keys",
       [](const FuzzOutcome& o) {
         return o.events > 0 && !o.aimed && o.leftX == 100 && o.rightX == 950 &&
                o.leftShots + o.rightShots == 0 && o.dialogs.empty();
       }},
      {"long_play", [](const FuzzOutcome& o) { return o.events > 500 && !o.exited; }},
  };
  size_t seedsFound = 0;
  for (const char* dir : {BRANODOL_FUZZ_DIR "/corpus", BRANODOL_FUZZ_DIR "/regressions"}) {
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.') continue;
      SCOPED_TRACE(entry.path().string());
      const FuzzOutcome outcome = Play(ReadInput(entry.path()));
      const bool isSeed = entry.path().parent_path().filename() == "corpus";
      for (const SeedCase& c : cases) {
        if (!isSeed || name != c.file) continue;
        ++seedsFound;
        EXPECT_TRUE(c.reached(outcome))
            << name << ": " << Describe(outcome)
            << " (run tests/fuzz/make_seeds.sh after an encoding change)";
      }
    }
  }
  EXPECT_EQ(seedsFound, std::size(cases)) << "a seed of make_seeds.sh is missing";
}

}  // namespace
