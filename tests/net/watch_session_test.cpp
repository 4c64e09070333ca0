// The spectator's session over a transport in memory, fed the host's packets as peer 1 and the
// guest's as peer 2: what breaks the stream, a guest forgotten before the start, the stream
// given out in turn and after a player left, and the turn checks compared with the host's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/fake_transport.h"
#include "net/watch_session.h"

namespace net {
namespace {

const Versions kVersions{"1.0.0", kProtocolVersion, 1, "ru"};
const GameInput kW{Message::Kind::kChar, 'w'};
const GameInput kA{Message::Kind::kChar, 'a'};

TransportEvent Left(PeerId peer) {
  return {TransportEvent::Kind::kDisconnected, peer, {}, {}};
}

// Both players are ready and named for round 1, as every match begins.
void Start(FakeTransport& link) {
  link.Arrive(kWatchedHost, Welcome{kVersions});
  link.Arrive(kWatchedGuest, Hello{kVersions});
  link.Arrive(kWatchedHost, Ready{});
  link.Arrive(kWatchedGuest, Ready{});
  link.Arrive(kWatchedHost, Names{1, "Вася"});
  link.Arrive(kWatchedGuest, Names{1, "Петя"});
}

const Moment kHostToMove{0, 0, true, false};

TEST(WatchSession, EndsWatchingWhenTheStreamBreaksOrAPlayerGoes) {
  Versions other = kVersions;
  other.program = "0.9";
  struct Packet {
    PeerId from;
    WireMessage message;
  };
  struct Case {
    const char* what;
    std::vector<Packet> packets;  // after the start
    TransportEvent last;          // then, unless empty
    Problem::Kind kind;
    const char* detail;
  } cases[] = {
      {"a gap",
       {{kWatchedHost, StreamEvent{0, false, kW}}, {kWatchedHost, StreamEvent{2, false, kW}}},
       {},
       Problem::Kind::kBroken,
       "stream event 2 where 1 was due"},
      {"joined with the stream cut",
       {{kWatchedHost, StreamEvent{57, false, kW}}},
       {},
       Problem::Kind::kBroken,
       "stream event 57 where 0 was due"},
      {"an input that never travels",
       {{kWatchedHost, StreamEvent{0, false, {Message::Kind::kKeyDown, 300}}}},
       {},
       Problem::Kind::kBroken,
       "never travels"},
      {"names out of their round",
       {{kWatchedGuest, Names{3, "Петя"}}},
       {},
       Problem::Kind::kBroken,
       "guest: names for round 3 after round 1"},
      {"turn checks out of order",
       {{kWatchedHost, TurnCheck{2, 5, 1, 1}}, {kWatchedHost, TurnCheck{2, 6, 1, 1}}},
       {},
       Problem::Kind::kBroken,
       "turn check 2 out of order"},
      {"a new guest after the start",
       {{kWatchedGuest, Hello{kVersions}}},
       {},
       Problem::Kind::kBroken,
       "a new guest after the start"},
      {"the host stopped",
       {{kWatchedHost, Refuse{"the games diverged"}}},
       {},
       Problem::Kind::kStopped,
       "the host stopped the game: the games diverged"},
      {"the guest stopped",
       {{kWatchedGuest, Refuse{"bye"}}},
       {},
       Problem::Kind::kStopped,
       "the guest stopped the game: bye"},
      {"the host left", {}, Left(kWatchedHost), Problem::Kind::kPeerLeft, "the host left"},
      {"the guest left", {}, Left(kWatchedGuest), Problem::Kind::kPeerLeft, "the guest left"},
      {"the link broke",
       {},
       {TransportEvent::Kind::kBroken, kWatchedHost, {}, "too many packets"},
       Problem::Kind::kBroken,
       "too many packets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport link;
    WatchSession watch(link, kVersions);
    Start(link);
    for (const Packet& p : c.packets) link.Arrive(p.from, p.message);
    if (c.last.peer != 0) link.Arrive(c.last);
    watch.Pump(0);
    EXPECT_EQ(watch.GetProblem().kind, c.kind);
    EXPECT_NE(watch.GetProblem().detail.find(c.detail), std::string::npos)
        << watch.GetProblem().detail;
    watch.Settle(kHostToMove);
    EXPECT_EQ(watch.TakeEvent(), std::nullopt);
  }

  // Garbage from the host, and a match of another version.
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{0xDE, 0xAD}, Encode(Welcome{other})}) {
    FakeTransport link;
    WatchSession watch(link, kVersions);
    link.Arrive(kWatchedHost, bytes);
    watch.Pump(0);
    EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kBroken);
    EXPECT_FALSE(watch.GetProblem().detail.empty());
  }
}

// Guests that went or were refused before the start count for nothing: their Ready and names
// are forgotten, as the host forgot them.
TEST(WatchSession, ForgetsAGuestGoneBeforeTheStart) {
  FakeTransport link;
  WatchSession watch(link, kVersions);
  link.Arrive(kWatchedGuest, Hello{kVersions});  // of another version, say
  link.Arrive(kWatchedHost, Refuse{"another version"});
  link.Arrive(kWatchedGuest, Hello{kVersions});
  link.Arrive(kWatchedHost, Welcome{kVersions});
  link.Arrive(kWatchedGuest, Ready{});
  link.Arrive(Left(kWatchedGuest));
  link.Arrive(kWatchedGuest, Hello{kVersions});
  link.Arrive(kWatchedHost, Welcome{kVersions});
  link.Arrive(kWatchedHost, Ready{});
  watch.Pump(0);
  EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kNone);
  EXPECT_FALSE(watch.Started());

  link.Arrive(kWatchedGuest, Ready{});
  link.Arrive(kWatchedHost, Names{1, "Вася"});
  watch.Pump(0);
  EXPECT_TRUE(watch.Started());
  EXPECT_EQ(watch.TakeNames(1), std::nullopt);
  link.Arrive(kWatchedGuest, Names{1, "Петя"});
  watch.Pump(0);
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(watch.TakeNames(1), Pair("Вася", "Петя"));
  EXPECT_EQ(watch.TakeNames(1), std::nullopt);  // taken once
  EXPECT_TRUE(link.SentTo(kWatchedHost).empty());
  EXPECT_TRUE(link.SentTo(kWatchedGuest).empty());
}

TEST(WatchSession, GivesTheStreamInTurnAndWhatTheHostSentAfterAPlayerLeft) {
  FakeTransport link;
  WatchSession watch(link, kVersions);
  Start(link);
  link.Arrive(kWatchedHost, StreamEvent{0, false, kW});
  link.Arrive(kWatchedHost, StreamEvent{1, true, kA});
  link.Arrive(Left(kWatchedGuest));
  link.Arrive(kWatchedHost, StreamEvent{2, true, kA});  // sent before the host noticed
  link.Arrive(Left(kWatchedHost));
  watch.Pump(0);
  watch.Settle(kHostToMove);
  EXPECT_EQ(watch.TakeEvent(), kW);
  watch.Settle({1, 1, false, true});
  EXPECT_TRUE(watch.LeftEventsBehind());
  EXPECT_EQ(watch.TakeEvent(), kA);
  EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kPeerLeft);

  // The guest's key where the host was to move: the stream is broken, whoever left.
  watch.Settle({2, 2, true, false});
  EXPECT_EQ(watch.TakeEvent(), std::nullopt);
  EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kBroken);
  EXPECT_EQ(watch.GetProblem().detail, "stream event 2 is out of turn");
}

TEST(WatchSession, ComparesItsTurnChecksWithTheHosts) {
  const TurnCheck one{1, 4, 0x11, 0x22};
  const TurnCheck two{2, 9, 0x33, 0x44};
  const TurnCheck three{3, 12, 0x55, 0x66};
  TurnCheck otherTwo = two;
  otherTwo.frameHash = 0x35;
  FakeTransport link;
  WatchSession watch(link, kVersions);
  Start(link);
  link.Arrive(kWatchedHost, one);
  link.Arrive(kWatchedGuest, TurnCheck{1, 4, 0x99, 0x99});  // the guest's are the host's business
  watch.Pump(0);
  watch.Check(one);
  watch.Check(three);  // ahead of the host's
  link.Arrive(kWatchedHost, otherTwo);
  link.Arrive(kWatchedHost, three);
  link.Arrive(Left(kWatchedHost));
  watch.Pump(0);
  EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kPeerLeft);

  // A turn the host played before it left is still compared.
  watch.Check(two);
  EXPECT_EQ(watch.GetProblem().kind, Problem::Kind::kDiverged);
  EXPECT_EQ(watch.GetProblem().turn, 2u);
}

}  // namespace
}  // namespace net
