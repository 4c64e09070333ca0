// The relay fuzz target's seeds stay what they were written for: each one a frame that decodes,
// and together one of every kind both ways, so the fuzzer starts from every branch of the
// decoders. A change of the encoding shows here; tests/fuzz/relay/make_seeds.sh writes them anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <variant>
#include <vector>

#include "relay/protocol/frames.h"

TEST(RelaySeeds, EachDecodesAndEveryKindIsThere) {
  std::set<size_t> client, fromRelay;
  for (const auto& entry : std::filesystem::directory_iterator(BRANODOL_FUZZ_DIR "/corpus")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    SCOPED_TRACE(entry.path().string());
    const auto c = relay::DecodeClient(bytes.data(), bytes.size());
    const auto r = relay::DecodeRelay(bytes.data(), bytes.size());
    EXPECT_TRUE(c.frame || r.frame) << c.error << "; " << r.error;
    if (c.frame) client.insert(c.frame->index());
    if (r.frame) fromRelay.insert(r.frame->index());
  }
  EXPECT_EQ(client.size(), std::variant_size_v<relay::ClientFrame>);
  EXPECT_EQ(fromRelay.size(), std::variant_size_v<relay::RelayFrame>);
}
