// A room's life on one shard, with a virtual clock: who hears what when the host opens, a
// guest and spectators join, members store and keep alive, links drop and come back, and
// members leave, go or are let go.
#include <gtest/gtest.h>

#include "core_rig.h"

namespace relay {
namespace {

using State = Presence::State;

struct Heard {
  Member who;
  State state;
  uint8_t spectators;
};

void ExpectPresence(std::vector<RelayFrame> got, std::vector<Heard> want) {
  std::vector<Heard> heard;
  for (const RelayFrame& f : got)
    if (const auto* p = std::get_if<Presence>(&f))
      heard.push_back({p->who, p->state, p->spectators});
  ASSERT_EQ(heard.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(heard[i].who, want[i].who) << i;
    EXPECT_EQ(heard[i].state, want[i].state) << i;
    EXPECT_EQ(heard[i].spectators, want[i].spectators) << i;
  }
}

// The game data a member was sent, as (seq, index, from).
std::vector<std::tuple<uint64_t, uint64_t, Member>> DataOf(const std::vector<RelayFrame>& got) {
  std::vector<std::tuple<uint64_t, uint64_t, Member>> out;
  for (const RelayFrame& f : got)
    if (const auto* d = std::get_if<Data>(&f)) out.emplace_back(d->seq, d->index, d->from);
  return out;
}

using Entries = std::vector<std::tuple<uint64_t, uint64_t, Member>>;

struct Match {
  CoreRig rig;
  PeerId host = 0, guest = 0;
  Opened opened;
  Joined joined;
  explicit Match(const Limits& limits = {}) : rig(limits) {
    opened = rig.Open(host);
    joined = rig.Join(guest, opened.code, Member::kGuest).value_or(Joined{});
    rig.Take(host);
  }
  // A spectator joined, the players' news of it read (its log left to read).
  PeerId Watcher() {
    PeerId watcher = 0;
    EXPECT_TRUE(rig.Join(watcher, opened.code, Member::kSpectator));
    rig.Take(host);
    rig.Take(guest);
    return watcher;
  }
};

TEST(RelayRoom, PlayersExchangeDataAndASpectatorGetsTheLogFromTheStart) {
  Match m;
  EXPECT_EQ(m.opened.instance, 77u);
  EXPECT_EQ(m.rig.logLines, std::vector<std::string>{"room " + m.opened.code.Display() +
                                                     " opened by 192.0.2.1 on shard 0"});
  EXPECT_NE(m.joined.token, m.opened.token);
  m.rig.Store(m.host, 1);
  m.rig.Store(m.guest, 1);
  m.rig.Advance(2000);
  m.rig.Send(m.host, Data{0, 0, Member::kHost, {9}});  // a keep-alive: live, never stored
  m.rig.Store(m.host, 2);
  EXPECT_EQ(DataOf(m.rig.Take(m.guest)),
            (Entries{{1, 1, Member::kHost}, {0, 0, Member::kHost}, {2, 3, Member::kHost}}));
  EXPECT_EQ(DataOf(m.rig.Take(m.host)), (Entries{{1, 2, Member::kGuest}}));

  PeerId watcher = 0;
  ASSERT_TRUE(m.rig.Join(watcher, m.opened.code, Member::kSpectator));
  EXPECT_EQ(DataOf(m.rig.Take(watcher)),
            (Entries{{1, 1, Member::kHost}, {1, 2, Member::kGuest}, {2, 3, Member::kHost}}));
  ExpectPresence(m.rig.Take(m.host), {{Member::kSpectator, State::kJoined, 1}});
  ExpectPresence(m.rig.Take(m.guest), {{Member::kSpectator, State::kJoined, 1}});
  m.rig.Store(m.guest, 2);
  m.rig.Advance(2000);
  m.rig.Send(m.guest, Data{0, 0, Member::kGuest, {}});
  EXPECT_EQ(DataOf(m.rig.Take(watcher)), (Entries{{2, 4, Member::kGuest}}));
  EXPECT_EQ(DataOf(m.rig.Take(m.host)), (Entries{{2, 4, Member::kGuest}, {0, 0, Member::kGuest}}));
}

// A player sent the other's Data within the last 1.5 s hears no keep-alive: the relay tells a
// dropped link itself. Each step: ms later, who sends (a keep-alive, or stored frame `store`),
// and whether the other player is sent it.
TEST(RelayRoom, AKeepAliveGoesOnlyToAPlayerWhoHeardNothingForAWhile) {
  struct Step {
    Millis after;
    bool fromHost;
    uint64_t store;  // 0: a keep-alive
    bool forwarded;
  };
  // clang-format off
  const Step steps[] = {
      {0, true, 0, true},       // the first one: nothing sent yet
      {100, true, 0, false},    // old clients send one every 500 ms
      {1399, true, 0, false},   // 1,499 ms after the last
      {1, true, 0, true},       // 1,500 ms
      {500, false, 0, true},    // the other way: the host has heard nothing
      {200, true, 1, true},     // a stored frame always goes
      {1000, true, 0, false},   // the guest heard that one 1 s ago
      {600, true, 0, true},     // and 1.6 s ago
      {0, false, 1, true},      // stored frames reset the host's wait too
      {1499, false, 0, false},
      {2000, false, 0, true},   // quiet for long: every keep-alive goes
      {2000, false, 0, true},
  };
  // clang-format on
  Match m;
  m.rig.Take(m.guest);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    m.rig.Advance(s.after);
    const PeerId from = s.fromHost ? m.host : m.guest;
    const PeerId to = s.fromHost ? m.guest : m.host;
    const Member as = s.fromHost ? Member::kHost : Member::kGuest;
    if (s.store == 0) {
      m.rig.Send(from, Data{0, 0, as, {7}});
    } else {
      m.rig.Store(from, s.store);
    }
    EXPECT_EQ(DataOf(m.rig.Take(to)).size(), s.forwarded ? 1u : 0u) << "step " << i;
    EXPECT_TRUE(m.rig.Take(from).empty()) << "step " << i;
  }
}

TEST(RelayRoom, AGuestBackWithinTheWindowGetsWhatItMissedAndTheRelayHoldsWhatItSent) {
  Match m;
  m.rig.Store(m.host, 1);
  m.rig.Store(m.guest, 1);
  m.rig.Store(m.guest, 2);
  m.rig.Take(m.guest);
  m.rig.Drop(m.guest);
  ExpectPresence(m.rig.Take(m.host), {{Member::kGuest, State::kAway, 0}});
  m.rig.Store(m.host, 2);
  m.rig.Store(m.host, 3);
  m.rig.Advance(59000);

  PeerId back = m.rig.Connect("198.51.100.9");  // a new address: the home router's
  m.rig.Send(back, Resume{kRelayProtocol, m.opened.code, Member::kGuest, m.joined.token, 1});
  std::vector<RelayFrame> got = m.rig.Take(back);
  ASSERT_FALSE(got.empty());
  ASSERT_TRUE(std::holds_alternative<Resumed>(got.front()));
  EXPECT_EQ(std::get<Resumed>(got.front()).held, 2u);
  EXPECT_EQ(DataOf(got), (Entries{{2, 4, Member::kHost}, {3, 5, Member::kHost}}));
  ExpectPresence(m.rig.Take(m.host), {{Member::kGuest, State::kBack, 0}});

  // Its frames after `held` are new; those it sends again are not stored twice.
  m.rig.Store(back, 2);
  m.rig.Store(back, 3);
  EXPECT_EQ(DataOf(m.rig.Take(m.host)), (Entries{{3, 6, Member::kGuest}}));
}

// A program killed and started again asks for the whole room: both players' frames in log
// order, its own among them, then live frames as ever; it numbers its next frame from `held`.
TEST(RelayRoom, AWholeResumeGetsBothPlayersFramesThenLiveOnes) {
  Match m;
  m.rig.Store(m.host, 1);
  m.rig.Store(m.guest, 1);
  m.rig.Store(m.host, 2);
  m.rig.Take(m.guest);
  m.rig.Take(m.host);
  PeerId again = m.rig.Connect();  // the old connection not yet timed out
  m.rig.Send(again, Resume{kRelayProtocol, m.opened.code, Member::kGuest, m.joined.token, 0, true});
  std::vector<RelayFrame> got = m.rig.Take(again);
  ASSERT_FALSE(got.empty());
  ASSERT_TRUE(std::holds_alternative<Resumed>(got.front()));
  EXPECT_EQ(std::get<Resumed>(got.front()).held, 1u);
  EXPECT_EQ(DataOf(got),
            (Entries{{1, 1, Member::kHost}, {1, 2, Member::kGuest}, {2, 3, Member::kHost}}));
  m.rig.Store(m.host, 3);
  m.rig.Store(again, 2);
  EXPECT_EQ(DataOf(m.rig.Take(again)), (Entries{{3, 4, Member::kHost}}));
  EXPECT_EQ(DataOf(m.rig.Take(m.host)), (Entries{{2, 5, Member::kGuest}}));
}

TEST(RelayRoom, AResumeOnANewConnectionTakesOverFromAnOldOneTheRelayStillHolds) {
  Match m;
  PeerId again = m.rig.Connect();
  m.rig.Send(again, Resume{kRelayProtocol, m.opened.code, Member::kHost, m.opened.token, 0});
  const std::vector<RelayFrame> got = m.rig.Take(again);
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(std::holds_alternative<Resumed>(got.front()));
  ExpectPresence(got, {{Member::kGuest, State::kBack, 0}});
  EXPECT_TRUE(m.rig.Closed(m.host));
  ExpectPresence(m.rig.Take(m.guest), {});  // never away, as far as the guest could tell
  m.rig.Store(m.host, 1);                   // the old connection is no member any more
  m.rig.Store(again, 1);
  EXPECT_EQ(DataOf(m.rig.Take(m.guest)), (Entries{{1, 1, Member::kHost}}));
}

// While a player is away it hears nothing of the other's comings and goings: back, it is told
// where the other stands now.
TEST(RelayRoom, APlayerBackHearsWhereTheOtherStandsNow) {
  struct Case {
    const char* name;
    Member first;             // away first
    bool firstBackMeanwhile;  // resumes while the second is away
    Millis between;           // from the first's drop to the second's
    Millis after;             // from the second's drop to its resume
    Heard want;               // what the second hears of the first
  } cases[] = {
      {"the guest came back meanwhile",
       Member::kGuest,
       true,
       1000,
       1000,
       {Member::kGuest, State::kBack, 0}},
      {"the guest is still away",
       Member::kGuest,
       false,
       1000,
       1000,
       {Member::kGuest, State::kAway, 0}},
      {"the guest's place expired",
       Member::kGuest,
       false,
       30000,
       35000,
       {Member::kGuest, State::kGone, 0}},
      {"the host is still away",
       Member::kHost,
       false,
       1000,
       1000,
       {Member::kHost, State::kAway, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    const bool hostFirst = c.first == Member::kHost;
    PeerId& first = hostFirst ? m.host : m.guest;
    PeerId& second = hostFirst ? m.guest : m.host;
    const uint64_t firstToken = hostFirst ? m.opened.token : m.joined.token;
    const uint64_t secondToken = hostFirst ? m.joined.token : m.opened.token;
    const Member secondRole = hostFirst ? Member::kGuest : Member::kHost;
    m.rig.Drop(first);
    m.rig.Advance(c.between);
    m.rig.Drop(second);
    if (c.firstBackMeanwhile) {
      first = m.rig.Connect();
      m.rig.Send(first, Resume{kRelayProtocol, m.opened.code, c.first, firstToken, 0});
      ASSERT_TRUE(std::holds_alternative<Resumed>(m.rig.Take(first).front()));
    }
    m.rig.Advance(c.after);
    second = m.rig.Connect();
    m.rig.Send(second, Resume{kRelayProtocol, m.opened.code, secondRole, secondToken, 0});
    const std::vector<RelayFrame> got = m.rig.Take(second);
    ASSERT_FALSE(got.empty());
    ASSERT_TRUE(std::holds_alternative<Resumed>(got.front()));
    ExpectPresence(got, {c.want});
  }
}

TEST(RelayRoom, AGuestAwayPastTheWindowIsGoneAndItsPlaceFree) {
  Match m;
  m.rig.Drop(m.guest);
  m.rig.Advance(60000);
  ExpectPresence(m.rig.Take(m.host),
                 {{Member::kGuest, State::kAway, 0}, {Member::kGuest, State::kGone, 0}});
  PeerId late = m.rig.Connect();
  m.rig.Send(late, Resume{kRelayProtocol, m.opened.code, Member::kGuest, m.joined.token, 0});
  EXPECT_EQ(m.rig.RefusalOf(late), Refusal::kBadToken);
  PeerId next = 0;
  EXPECT_TRUE(m.rig.Join(next, m.opened.code, Member::kGuest));
}

TEST(RelayRoom, AHostGoneClosesTheRoomForAll) {
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "Leave" : "timed out");
    Match m;
    const PeerId watcher = m.Watcher();
    if (leaves) {
      m.rig.Send(m.host, Leave{});
    } else {
      m.rig.Drop(m.host);
      m.rig.Advance(59800);
      ASSERT_FALSE(m.rig.Closed(m.guest));
      m.rig.Advance(200);
    }
    for (PeerId member : {m.guest, watcher}) {
      std::vector<RelayFrame> got = m.rig.Take(member);
      ASSERT_GE(got.size(), 2u);
      const auto* gone = std::get_if<Presence>(&got[got.size() - 2]);
      ASSERT_TRUE(gone);
      EXPECT_EQ(gone->who, Member::kHost);
      EXPECT_EQ(gone->state, State::kGone);
      ASSERT_TRUE(std::holds_alternative<Refused>(got.back()));
      EXPECT_EQ(std::get<Refused>(got.back()).why, Refusal::kClosed);
      EXPECT_TRUE(m.rig.Closed(member));
    }
    PeerId late = 0;
    EXPECT_FALSE(m.rig.Join(late, m.opened.code, Member::kGuest));
    EXPECT_EQ(m.rig.RefusalOf(late), Refusal::kNoRoom);
    EXPECT_EQ(m.rig.shared().directory.Rooms(), 0u);
    ASSERT_FALSE(m.rig.logLines.empty());
    EXPECT_EQ(m.rig.logLines.back(), "room " + m.opened.code.Display() + " closed: host gone");
  }
}

TEST(RelayRoom, AGuestLeavingOrDismissedFreesItsPlace) {
  for (const bool dismissed : {false, true}) {
    SCOPED_TRACE(dismissed ? "Dismiss" : "Leave");
    Match m;
    const PeerId watcher = m.Watcher();
    m.rig.Send(dismissed ? m.host : m.guest, dismissed ? ClientFrame{Dismiss{}} : Leave{});
    EXPECT_TRUE(m.rig.Closed(m.guest));
    if (dismissed) {
      EXPECT_EQ(m.rig.RefusalOf(m.guest), Refusal::kClosed);
    }
    ExpectPresence(m.rig.Take(watcher), {{Member::kGuest, State::kGone, 1}});
    PeerId next = 0;
    ASSERT_TRUE(m.rig.Join(next, m.opened.code, Member::kGuest));
    m.rig.Store(next, 1);  // a new guest counts its frames from 1
    EXPECT_EQ(DataOf(m.rig.Take(m.host)), (Entries{{1, 1, Member::kGuest}}));
  }
}

TEST(RelayRoom, ASpectatorSendingDataIsRefusedAndTheMatchPlaysOn) {
  Match m;
  const PeerId watcher = m.Watcher();
  m.rig.Store(watcher, 1);
  EXPECT_EQ(m.rig.RefusalOf(watcher), Refusal::kMalformed);
  EXPECT_TRUE(m.rig.Closed(watcher));
  ExpectPresence(m.rig.Take(m.host), {{Member::kSpectator, State::kGone, 0}});
  m.rig.Store(m.host, 1);
  EXPECT_EQ(DataOf(m.rig.Take(m.guest)), (Entries{{1, 1, Member::kHost}}));
  EXPECT_FALSE(m.rig.Closed(m.host));
}

}  // namespace
}  // namespace relay
