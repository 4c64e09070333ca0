// Runs the saved inputs of a fuzz target (its seed corpus and every crash kept as a regression)
// through the target without libFuzzer, so they are checked in every ordinary test run. Shared by
// targets that need nothing more; the game's target checks its seeds further (replay_inputs.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FuzzInputs, SavedInputsKeepTheInvariants) {
  namespace fs = std::filesystem;
  int ran = 0;
  for (const char* dir : {BRANODOL_FUZZ_DIR "/corpus", BRANODOL_FUZZ_DIR "/regressions"}) {
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      SCOPED_TRACE(entry.path().string());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++ran;
    }
  }
  EXPECT_GT(ran, 0) << "the seed corpus is missing";
}
