// What the relay refuses, and that a refusal ends only the connection it answers: one table of
// requests a stranger, a confused client or a member could send, each with the refusal it gets.
#include <gtest/gtest.h>

#include <functional>

#include "core_rig.h"

namespace relay {
namespace {

struct Room {
  CoreRig& rig;
  PeerId host = 0, guest = 0;
  Opened opened;
  Joined joined;
};

struct Case {
  const char* name;
  Refusal want;
  // Sends the request from a connection of its own (or a member's) and returns that one.
  std::function<PeerId(Room&)> act;
};

std::vector<uint8_t> Bytes(size_t n, uint8_t fill) {
  return std::vector<uint8_t>(n, fill);
}

const Case kCases[] = {
    {"a wrong code", Refusal::kNoRoom,
     [](Room& r) {
       PeerId p = r.rig.Connect("203.0.113.5");
       RoomCode other = r.opened.code == *RoomCode::Parse("222222") ? *RoomCode::Parse("333333")
                                                                    : *RoomCode::Parse("222222");
       r.rig.Send(p, Join{kRelayProtocol, other, Member::kGuest});
       return p;
     }},
    {"a second guest", Refusal::kRoomFull,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Join{kRelayProtocol, r.opened.code, Member::kGuest});
       return p;
     }},
    {"a ninth spectator", Refusal::kRoomFull,
     [](Room& r) {
       PeerId p = 0;
       for (uint32_t i = 0; i < kMaxSpectators; ++i)
         EXPECT_TRUE(r.rig.Join(p, r.opened.code, Member::kSpectator));
       r.rig.Join(p, r.opened.code, Member::kSpectator);
       return p;
     }},
    {"a guest joining as the host", Refusal::kMalformed,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Join{kRelayProtocol, r.opened.code, Member::kHost});
       return p;
     }},
    {"the guest resuming as the host with its own token", Refusal::kBadToken,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Resume{kRelayProtocol, r.opened.code, Member::kHost, r.joined.token, 0});
       return p;
     }},
    {"a resume with another room's token", Refusal::kBadToken,
     [](Room& r) {
       PeerId other = 0;
       const Opened second = r.rig.Open(other);
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Resume{kRelayProtocol, r.opened.code, Member::kHost, second.token, 0});
       return p;
     }},
    {"a spectator resuming with a token never given", Refusal::kBadToken,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Resume{kRelayProtocol, r.opened.code, Member::kSpectator, 12345, 0});
       return p;
     }},
    {"a resume claiming more of the log than the room holds", Refusal::kMalformed,
     [](Room& r) {
       PeerId p = r.rig.Connect();  // the log is empty yet
       r.rig.Send(p, Resume{kRelayProtocol, r.opened.code, Member::kGuest, r.joined.token, 1});
       return p;
     }},
    {"another protocol version", Refusal::kProtocol,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Send(p, Join{kRelayProtocol + 1, r.opened.code, Member::kGuest});
       return p;
     }},
    {"data before any room", Refusal::kMalformed,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.Store(p, 1);
       return p;
     }},
    {"a member's second request", Refusal::kMalformed,
     [](Room& r) {
       r.rig.Send(r.guest, Open{});
       return r.guest;
     }},
    {"bytes that are no frame", Refusal::kMalformed,
     [](Room& r) {
       PeerId p = r.rig.Connect();
       r.rig.SendBytes(p, Bytes(7, 0xEE));
       return p;
     }},
    {"a frame larger than any frame", Refusal::kMalformed,
     [](Room& r) {
       std::vector<uint8_t> big = Encode(ClientFrame{Data{1, 0, Member::kHost, Bytes(8, 1)}});
       big.resize(kMaxFrameBytes + 1, 0);
       r.rig.SendBytes(r.guest, big);
       return r.guest;
     }},
    {"a stored frame that skips a number", Refusal::kMalformed,
     [](Room& r) {
       r.rig.Store(r.guest, 2);
       return r.guest;
     }},
    {"a guest dismissing", Refusal::kMalformed,
     [](Room& r) {
       r.rig.Send(r.guest, Dismiss{});
       return r.guest;
     }},
    {"keep-alives faster than the limit", Refusal::kTooFast,
     [](Room& r) {
       const int pastTheBurst = static_cast<int>(Limits{}.packetBurst) + 50;
       for (int i = 0; i < pastTheBurst && !r.rig.Closed(r.guest); ++i)
         r.rig.Send(r.guest, Data{0, 0, Member::kGuest, {}});
       return r.guest;
     }},
};

TEST(RelayRefusals, EachRequestIsRefusedWithItsReasonAndTheRoomGoesOn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoreRig rig;
    Room r{rig, 0, 0, {}, {}};
    r.opened = rig.Open(r.host);
    r.joined = rig.Join(r.guest, r.opened.code, Member::kGuest).value_or(Joined{});
    const PeerId refused = c.act(r);
    const std::vector<RelayFrame> got = rig.Take(refused);
    ASSERT_FALSE(got.empty());
    const auto* last = std::get_if<Refused>(&got.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->why, c.want);
    EXPECT_EQ(last->instance, 77u);
    EXPECT_TRUE(rig.Closed(refused));
    // Whatever a closing connection still sends is ignored.
    rig.Send(refused, Open{});
    EXPECT_TRUE(rig.Take(refused).empty());
    // The host still reaches the room's guest (or, if the guest was refused, hears it away).
    rig.Take(r.guest);
    rig.Store(r.host, 1);
    EXPECT_FALSE(rig.Closed(r.host));
    if (refused != r.guest) {
      const auto data = rig.Last<Data>(r.guest);
      ASSERT_TRUE(data);
      EXPECT_EQ(data->index, 1u);
    }
  }
}

TEST(RelayRefusals, ASilentConnectionIsDroppedAndAFullShardRefuses) {
  Limits limits;
  limits.peersPerShard = 3;
  CoreRig rig(limits);
  PeerId host = 0;
  rig.Open(host);
  const PeerId silent = rig.Connect();
  const PeerId third = rig.Connect();
  const PeerId fourth = rig.Connect();
  EXPECT_EQ(rig.RefusalOf(fourth), Refusal::kServerFull);
  rig.Drop(fourth);
  rig.Advance(limits.greetSeconds * 1000);
  EXPECT_TRUE(rig.Closed(silent));
  EXPECT_TRUE(rig.Closed(third));
  EXPECT_FALSE(rig.Closed(host));
}

}  // namespace
}  // namespace relay
