// Room codes: what a person may type for a code, and what is not a code at all.
#include "relay/protocol/room_code.h"

#include <gtest/gtest.h>

namespace relay {
namespace {

TEST(RoomCode, TypedFormsOfOneCode) {
  for (const char* typed : {"K7R4MX", "K7R-4MX", "k7r-4mx", "k7R4mX", "  K7R-4MX "}) {
    const std::optional<RoomCode> code = RoomCode::Parse(typed);
    ASSERT_TRUE(code) << typed;
    EXPECT_EQ(code->Canonical(), "K7R4MX") << typed;
    EXPECT_EQ(code->Display(), "K7R-4MX") << typed;
  }
}

TEST(RoomCode, RefusesWhatCouldBeMisread) {
  for (const char* typed :
       {"", "K7R4M", "K7R4MXX", "K7-R4MX", "K7R--4MX", "K7R 4MX", "O7R4MX", "07R4MX", "17R4MX",
        "I7R4MX", "L7R4MX", "l7r4mx", "К7R4MX", "K7R4M\xC3", "K7R-4M"}) {
    EXPECT_FALSE(RoomCode::Parse(typed)) << typed;
  }
}

TEST(RoomCode, EveryIndexGivesAnAlphabetCharacter) {
  std::array<uint32_t, kCodeLength> indices{0, 30, 31, 62, 1000, UINT32_MAX};
  const RoomCode code = RoomCode::FromIndices(indices);
  EXPECT_EQ(code.Canonical(), "2Z22A5");  // taken modulo the alphabet's 31 characters
  EXPECT_EQ(RoomCode::Parse(code.Display()), code);
}

}  // namespace
}  // namespace relay
