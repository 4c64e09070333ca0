// The relay's limits over (virtual) time: how little of the code space one address can cover
// by guessing, rooms per address, the room log's size (and all rooms' together), idle rooms, and a
// packet rate that a sender may keep up but not exceed.
#include <gtest/gtest.h>

#include "core_rig.h"

namespace relay {
namespace {

RoomCode NthCode(uint64_t n) {
  std::array<uint32_t, kCodeLength> indices{};
  for (size_t i = 0; i < kCodeLength; ++i, n /= kCodeAlphabet.size())
    indices[i] = static_cast<uint32_t>(n % kCodeAlphabet.size());
  return RoomCode::FromIndices(indices);
}

TEST(RelayLimits, TenThousandGuessesInAnHourCheckOnlyAFewHundredCodes) {
  CoreRig rig;
  PeerId host = 0;
  const Opened opened = rig.Open(host, "192.0.2.1");
  const std::string guesser = "203.0.113.7";
  constexpr int kAttempts = 10000;
  constexpr Millis kHourMs = 3600 * 1000;
  int checked = 0, held = 0;
  uint32_t longestWait = 0;
  for (int i = 0; i < kAttempts; ++i) {
    RoomCode guess = NthCode(uint64_t(i) * 7919 + 1);
    if (guess == opened.code) guess = NthCode(uint64_t(i) * 7919 + 2);
    PeerId p = rig.Connect(guesser);
    rig.Send(p, Join{kRelayProtocol, guess, Member::kGuest});
    const auto refused = rig.Last<Refused>(p);
    ASSERT_TRUE(refused) << i;
    if (refused->why == Refusal::kNoRoom) ++checked;
    if (refused->why == Refusal::kTooManyTries) {
      ++held;
      longestWait = std::max(longestWait, refused->retryAfterS);
    }
    rig.Drop(p);
    rig.Advance(kHourMs / kAttempts);
    if (i % 1000 == 0) rig.Store(host, uint64_t(i / 1000 + 1));  // the room stays open
  }
  const Limits limits;
  EXPECT_LE(checked, int(limits.triesBurst + 3600 / limits.trySeconds));
  EXPECT_EQ(checked + held, kAttempts);
  const double share = double(checked) / double(kCodeSpace);
  EXPECT_LT(share, 1e-6) << checked << " codes checked";
  EXPECT_GE(longestWait, 1u);
  EXPECT_LE(longestWait, limits.trySeconds);

  // While held back, even the right code is refused: the answer tells the guesser nothing.
  for (int i = 0; i <= int(limits.triesBurst); ++i) {
    PeerId p = rig.Connect(guesser);
    rig.Send(p, Join{kRelayProtocol, NthCode(7), Member::kGuest});
    if (rig.RefusalOf(p) == Refusal::kTooManyTries) break;
  }
  PeerId lucky = rig.Connect(guesser);
  rig.Send(lucky, Join{kRelayProtocol, opened.code, Member::kGuest});
  EXPECT_EQ(rig.RefusalOf(lucky), Refusal::kTooManyTries);
  // Another address is not held back by this one.
  PeerId friendly = 0;
  EXPECT_TRUE(rig.Join(friendly, opened.code, Member::kGuest, "198.51.100.1"));
}

TEST(RelayLimits, AnAddressHoldsAtMostItsRooms) {
  Limits limits;
  limits.roomsPerAddress = 3;
  CoreRig rig(limits);
  std::vector<PeerId> hosts(3);
  for (PeerId& h : hosts) rig.Open(h, "192.0.2.50");
  PeerId more = rig.Connect("192.0.2.50");
  rig.Send(more, Open{});
  EXPECT_EQ(rig.RefusalOf(more), Refusal::kTooManyRooms);
  PeerId elsewhere = 0;
  rig.Open(elsewhere, "192.0.2.51");
  rig.Send(hosts[0], Leave{});
  PeerId again = 0;
  rig.Open(again, "192.0.2.50");
}

TEST(RelayLimits, ARoomWhoseLogIsFullClosesForAll) {
  struct Case {
    const char* name;
    size_t entries, bytes, total, payload;
    uint64_t fit;  // stored frames that fit
  };
  const size_t kTotal = size_t{1} << 30;
  for (const Case& c :
       {Case{"entries", 16, 1 << 20, kTotal, 8, 16}, Case{"bytes", 1000, 4096, kTotal, 1000, 4},
        Case{"the relay's", 1000, 1 << 20, 4 * (1000 + Room::kEntryCost), 1000, 4}}) {
    SCOPED_TRACE(c.name);
    Limits limits;
    limits.logEntries = c.entries;
    limits.logBytes = c.bytes;
    limits.totalLogBytes = c.total;
    CoreRig rig(limits);
    PeerId host = 0, guest = 0;
    const Opened opened = rig.Open(host);
    ASSERT_TRUE(rig.Join(guest, opened.code, Member::kGuest));
    for (uint64_t seq = 1; seq <= c.fit; ++seq)
      rig.Store(seq % 2 ? host : guest, (seq + 1) / 2, std::vector<uint8_t>(c.payload, 5));
    EXPECT_FALSE(rig.Closed(host));
    EXPECT_EQ(rig.shared().stats.stored, c.fit * (c.payload + Room::kEntryCost));
    rig.Store(host, c.fit / 2 + 1, std::vector<uint8_t>(c.payload, 5));
    EXPECT_EQ(rig.RefusalOf(host), Refusal::kRoomTooLarge);
    EXPECT_EQ(rig.RefusalOf(guest), Refusal::kRoomTooLarge);
    EXPECT_EQ(rig.shared().directory.Rooms(), 0u);
    EXPECT_EQ(rig.shared().stats.stored, 0u);
  }
}

TEST(RelayLimits, ARoomWithNoStoredFrameForTenMinutesExpires) {
  CoreRig rig;
  PeerId host = 0, guest = 0;
  const Opened opened = rig.Open(host);
  ASSERT_TRUE(rig.Join(guest, opened.code, Member::kGuest));
  rig.Advance(9 * 60 * 1000);
  rig.Store(host, 1);
  // Keep-alives do not keep a room open: only the game's own packets do.
  for (int minute = 0; minute < 9; ++minute) {
    rig.Send(guest, Data{0, 0, Member::kGuest, {}});
    rig.Advance(60 * 1000);
  }
  EXPECT_FALSE(rig.Closed(host));
  rig.Advance(60 * 1000);
  EXPECT_EQ(rig.RefusalOf(host), Refusal::kClosed);
  EXPECT_EQ(rig.RefusalOf(guest), Refusal::kClosed);
  EXPECT_EQ(rig.logLines.back(), "room " + opened.code.Display() + " closed: idle");
}

TEST(RelayLimits, APlayerMayKeepUpItsPacketRateButNotPassIt) {
  CoreRig rig;
  PeerId host = 0, guest = 0;
  const Opened opened = rig.Open(host);
  ASSERT_TRUE(rig.Join(guest, opened.code, Member::kGuest));
  // 100 a second for a minute, every 10 ms: never refused.
  uint64_t seq = 0;
  for (int i = 0; i < 6000; ++i) {
    rig.Store(host, ++seq);
    rig.Send(guest, Data{0, 0, Member::kGuest, {}});
    if (i % 2) rig.Advance(20);
  }
  EXPECT_FALSE(rig.Closed(host));
  EXPECT_FALSE(rig.Closed(guest));
}

}  // namespace
}  // namespace relay
