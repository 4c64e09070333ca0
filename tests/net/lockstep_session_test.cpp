// The lockstep session over a transport in memory: who may join (and how often a refusal is
// said), which inputs the host takes into the stream, what the guest accepts from it, the turn
// checks, silence and time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "net/fake_transport.h"
#include "net/lockstep_session.h"
#include "net/note_limiter.h"
#include "resources/resource_ids.h"

namespace net {
namespace {

constexpr PeerId kGuestAtHost = 7;  // the guest as the host's transport names it
constexpr PeerId kHostAtGuest = 1;

const Versions kVersions{"1.0.0", kProtocolVersion, 1, "ru"};
const GameInput kW{Message::Kind::kChar, 'w'};
const GameInput kA{Message::Kind::kChar, 'a'};
const GameInput kNewMatch{Message::Kind::kCommand, static_cast<uint32_t>(res::ID_FILE_NEW)};

TransportEvent Connected(PeerId peer) {
  return {TransportEvent::Kind::kConnected, peer, {}, "127.0.0.1:" + std::to_string(4000 + peer)};
}

template <class T>
bool HasA(const std::vector<WireMessage>& messages) {
  for (const WireMessage& m : messages) {
    if (std::holds_alternative<T>(m)) return true;
  }
  return false;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : host_(hostT_, Options(Role::kHost)), guest_(guestT_, Options(Role::kGuest)) {
    hostT_.Link(kGuestAtHost, &guestT_, kHostAtGuest);
    guestT_.Link(kHostAtGuest, &hostT_, kGuestAtHost);
  }

  LockstepSession::Options Options(Role role) {
    LockstepSession::Options o;
    o.role = role;
    o.versions = kVersions;
    o.clock = [this] { return nowMs_; };
    o.log = [this](const std::string& line) { log_.push_back(line); };
    return o;
  }

  void Pump() {
    for (int i = 0; i < 3; ++i) {
      host_.Pump(0);
      guest_.Pump(0);
    }
  }

  void Join() {
    hostT_.Arrive(Connected(kGuestAtHost));
    guest_.Greet();
    Pump();
    std::string error;
    ASSERT_EQ(guest_.CheckJoin(error), LockstepSession::JoinState::kJoined) << error;
  }

  // Joined, and both players chose ИГРА: the match has begun.
  void Start() {
    Join();
    host_.SendReady();
    guest_.SendReady();
    Pump();
    ASSERT_TRUE(host_.Started());
    ASSERT_TRUE(guest_.Started());
  }

  // Both sides between messages, with the left (host) or the right (guest) player to move.
  void Settle(uint64_t applied, uint64_t turns, bool hostToMove) {
    host_.Settle({applied, turns, hostToMove, !hostToMove});
    guest_.Settle({applied, turns, hostToMove, !hostToMove});
  }

  uint64_t nowMs_ = 1000;
  std::vector<std::string> log_;
  FakeTransport hostT_, guestT_;
  LockstepSession host_, guest_;
};

TEST_F(SessionTest, HostRefusesStrangersAndKeepsWaitingForARealOpponent) {
  Versions otherProtocol = kVersions;
  otherProtocol.protocol = kProtocolVersion + 1;
  Versions otherProgram = kVersions;
  otherProgram.program = "0.9";
  Versions otherLog = kVersions;
  otherLog.eventLog = 2;
  Versions otherLanguage = kVersions;
  otherLanguage.language = "en";
  struct Case {
    const char* what;
    std::vector<uint8_t> first;
    const char* reason;
  } cases[] = {
      {"garbage", {0xDE, 0xAD, 0xBE, 0xEF}, "malformed"},
      {"another protocol", Encode(Hello{otherProtocol}), "protocol 2"},
      {"another program", Encode(Hello{otherProgram}), "program 0.9"},
      {"another event log", Encode(Hello{otherLog}), "event log 2"},
      {"another language", Encode(Hello{otherLanguage}), "language en"},
      {"input before hello", Encode(Proposal{0, kW}), "expected a hello"},
  };
  PeerId peer = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++peer;
    nowMs_ += NoteLimiter::kIntervalMs;  // a second apart, so that every refusal is said
    hostT_.Arrive(Connected(peer));
    hostT_.Arrive(peer, c.first);
    host_.Pump(0);
    EXPECT_TRUE(hostT_.IsClosed(peer));
    EXPECT_NE(hostT_.RefusalSentTo(peer).find(c.reason), std::string::npos)
        << hostT_.RefusalSentTo(peer);
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("refused 127.0.0.1:" + std::to_string(4000 + peer)),
              std::string::npos);
    EXPECT_FALSE(host_.HasOpponent());
  }
  // One that says nothing at all is sent away after a while.
  hostT_.Arrive(Connected(40));
  host_.Pump(0);
  nowMs_ += 5000;
  host_.Pump(0);
  EXPECT_TRUE(hostT_.IsClosed(40));
  EXPECT_NE(hostT_.RefusalSentTo(40).find("no hello"), std::string::npos);

  // The real opponent still gets in; a second one after it is refused.
  Join();
  EXPECT_TRUE(host_.HasOpponent());
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone);
  hostT_.Arrive(Connected(50));
  hostT_.Arrive(50, Encode(Hello{kVersions}));
  host_.Pump(0);
  EXPECT_TRUE(hostT_.IsClosed(50));
  EXPECT_NE(hostT_.RefusalSentTo(50).find("already"), std::string::npos);
  EXPECT_FALSE(hostT_.IsClosed(kGuestAtHost));
}

// Strangers cause refusals at will: a flood of them is said in a line a second, the rest
// counted, while every one of them is still refused at once.
TEST_F(SessionTest, RefusalsAreSaidAtMostOnceASecond) {
  constexpr PeerId kFirst = 100, kFlood = 50;
  for (PeerId peer = kFirst; peer < kFirst + kFlood; ++peer) {
    hostT_.Arrive(Connected(peer));
    hostT_.Arrive(peer, std::vector<uint8_t>{0xDE, 0xAD});
  }
  host_.Pump(0);
  for (PeerId peer = kFirst; peer < kFirst + kFlood; ++peer) EXPECT_TRUE(hostT_.IsClosed(peer));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].rfind("refused 127.0.0.1:4100: malformed", 0), 0u) << log_[0];

  nowMs_ += NoteLimiter::kIntervalMs - 1;
  host_.Pump(0);
  EXPECT_EQ(log_.size(), 1u);
  nowMs_ += 1;
  host_.Pump(0);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1], std::to_string(kFlood - 1) + " more connections refused");

  // Quiet again: the next one is said at once, with nothing held back before it.
  nowMs_ += NoteLimiter::kIntervalMs;
  hostT_.Arrive(Connected(200));
  host_.Pump(0);
  nowMs_ += 5000;
  host_.Pump(0);
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[2], "refused 127.0.0.1:4200: it did not say hello");
}

TEST_F(SessionTest, GuestTellsWhyItCouldNotJoin) {
  Versions other = kVersions;
  other.protocol = 9;
  struct Case {
    const char* what;
    WireMessage answer;
    const char* error;
  } cases[] = {
      {"refused", Refuse{"another player is already in this game"}, "refused: another player"},
      {"host of another version", Welcome{other}, "protocol 9"},
      {"no answer but input", StreamEvent{0, false, kW}, "expected a welcome"},
      {"no answer but ready", Ready{}, "expected a welcome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport t;
    LockstepSession guest(t, Options(Role::kGuest));
    guest.Greet();
    EXPECT_TRUE(HasA<Hello>(t.SentTo(kHostAtGuest)));
    std::string error;
    EXPECT_EQ(guest.CheckJoin(error), LockstepSession::JoinState::kPending);
    t.Arrive(kHostAtGuest, c.answer);
    guest.Pump(0);
    EXPECT_EQ(guest.CheckJoin(error), LockstepSession::JoinState::kRefused);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A heartbeat is no answer yet, and no offence either.
  FakeTransport t;
  LockstepSession guest(t, Options(Role::kGuest));
  guest.Greet();
  t.Arrive(kHostAtGuest, Heartbeat{});
  guest.Pump(0);
  std::string error;
  EXPECT_EQ(guest.CheckJoin(error), LockstepSession::JoinState::kPending) << error;
  EXPECT_EQ(guest.GetProblem().kind, Problem::Kind::kNone);
}

TEST_F(SessionTest, ReadyAndNamesCrossOver) {
  host_.SendReady();  // before the guest is there: it goes out with the welcome
  Join();
  EXPECT_TRUE(guest_.PeerReady());
  EXPECT_FALSE(host_.PeerReady());
  guest_.SendReady();
  Pump();
  EXPECT_TRUE(host_.PeerReady());

  guest_.SendName(1, "Петя");
  Pump();
  EXPECT_EQ(host_.TakePeerName(1), "Петя");
  EXPECT_EQ(host_.TakePeerName(1), std::nullopt);  // taken once
  host_.SendName(1, "Вася");
  host_.SendName(2, "Вася2");  // the host may be a round ahead
  Pump();
  EXPECT_EQ(guest_.TakePeerName(1), "Вася");
  EXPECT_EQ(guest_.TakePeerName(2), "Вася2");

  // A round skipped is a broken rule; the other side is told why the match stopped.
  hostT_.Arrive(kGuestAtHost, Names{5, "x"});
  host_.Pump(0);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kBroken);
  EXPECT_TRUE(hostT_.IsClosed(kGuestAtHost));
  guest_.Pump(0);
  EXPECT_EQ(guest_.GetProblem().kind, Problem::Kind::kStopped);
  EXPECT_NE(guest_.GetProblem().detail.find("names for round 5 after round 1"), std::string::npos)
      << guest_.GetProblem().detail;
}

TEST_F(SessionTest, HostOrdersTheStreamAndTheGuestAppliesIt) {
  Join();
  // The host's turn: its own keys go in and reach the guest in order.
  Settle(0, 0, true);
  host_.Submit(kW);
  host_.Submit(kA);
  EXPECT_EQ(host_.StreamLength(), 2u);
  Pump();
  EXPECT_EQ(guest_.TakeEvent(), kW);
  guest_.Settle({1, 0, true, false});
  EXPECT_EQ(guest_.TakeEvent(), kA);
  EXPECT_EQ(guest_.TakeEvent(), std::nullopt);

  // The guest's turn: its proposal comes back to it through the stream.
  Settle(2, 1, false);
  guest_.Submit(kW);
  Pump();
  EXPECT_EQ(host_.TakeEvent(), kW);
  EXPECT_EQ(host_.StreamLength(), 3u);
  Pump();
  EXPECT_EQ(guest_.TakeEvent(), kW);

  // Keys the guest typed in its turn that reach the host after that turn ended are dropped;
  // a new match may be asked for at any time.
  Settle(3, 1, false);
  guest_.Submit(kA);
  guest_.Submit(kNewMatch);
  Pump();
  host_.Settle({4, 2, true, false});  // the guest's shot (event 3) ended its turn meanwhile
  EXPECT_EQ(host_.TakeEvent(), kNewMatch);
  EXPECT_EQ(host_.TakeEvent(), std::nullopt);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone);
  // ... and so is a key from an earlier turn of the guest's, even when it is its turn again.
  guest_.Submit(kA);  // still typed after 3 events, in the guest's turn 2
  Pump();
  host_.Settle({5, 3, false, true});
  EXPECT_EQ(host_.TakeEvent(), std::nullopt);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone);
}

TEST_F(SessionTest, ANewMatchAskedForOnBothSidesAtOnceIsOne) {
  Start();
  Settle(0, 0, true);
  // Both press Ctrl+N before either hears of the other's: the host's goes in first.
  host_.Submit(kNewMatch);
  guest_.Submit(kNewMatch);
  guest_.Submit(kNewMatch);  // pressed twice, still before the host's arrived
  Pump();
  host_.Settle({1, 0, true, false});
  EXPECT_EQ(host_.TakeEvent(), std::nullopt);
  EXPECT_EQ(guest_.TakeEvent(), kNewMatch);
  EXPECT_EQ(guest_.TakeEvent(), std::nullopt);
  EXPECT_EQ(host_.StreamLength(), 1u);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone);

  // The guest's first: the host takes it; the guest's next, typed before that one came back,
  // asks for the same match.
  Settle(1, 0, true);
  guest_.Submit(kNewMatch);
  Pump();
  EXPECT_EQ(host_.TakeEvent(), kNewMatch);
  guest_.Submit(kNewMatch);
  Pump();
  host_.Settle({2, 0, true, false});
  EXPECT_EQ(host_.TakeEvent(), std::nullopt);
  EXPECT_EQ(guest_.TakeEvent(), kNewMatch);
  EXPECT_EQ(guest_.TakeEvent(), std::nullopt);

  // Once the guest has seen the new match, Ctrl+N is a new request again.
  Settle(2, 0, true);
  guest_.Submit(kNewMatch);
  Pump();
  EXPECT_EQ(host_.TakeEvent(), kNewMatch);
  Pump();
  EXPECT_EQ(guest_.TakeEvent(), kNewMatch);
  EXPECT_EQ(host_.StreamLength(), 3u);
  EXPECT_EQ(guest_.StreamLength(), 3u);
}

TEST_F(SessionTest, HostWaitsForAnotherGuestWhenOneLeavesBeforeTheStart) {
  struct Case {
    const char* what;
    bool hostReady;  // the host's player chose ИГРА before the guest went
    bool leaves;     // a disconnect; otherwise the time-out's silence
  } cases[] = {
      {"leaves, host not ready", false, true},
      {"leaves, host ready", true, true},
      {"goes silent, host not ready", false, false},
      {"goes silent, host ready", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport t;
    LockstepSession host(t, Options(Role::kHost));
    if (c.hostReady) host.SendReady();
    t.Arrive(Connected(kGuestAtHost));
    t.Arrive(kGuestAtHost, Hello{kVersions});
    if (!c.hostReady) t.Arrive(kGuestAtHost, Ready{});
    t.Arrive(kGuestAtHost, Names{1, "Петя"});
    host.Pump(0);
    ASSERT_TRUE(host.HasOpponent());
    ASSERT_FALSE(host.Started());
    if (c.leaves) {
      t.Arrive({TransportEvent::Kind::kDisconnected, kGuestAtHost, {}, {}});
    } else {
      nowMs_ += 15000;
    }
    host.Pump(0);
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone) << host.GetProblem().detail;
    EXPECT_FALSE(host.HasOpponent());
    EXPECT_FALSE(host.PeerReady());
    EXPECT_FALSE(host.Stalled());
    EXPECT_TRUE(t.IsClosed(kGuestAtHost));
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("127.0.0.1:4007"), std::string::npos) << log_.back();
    EXPECT_NE(log_.back().find("waiting for another opponent"), std::string::npos) << log_.back();

    // The next guest starts afresh: welcomed (with the host's ИГРА if it was chosen), nothing
    // of the first one's ready or names is left, and the host never times out meanwhile.
    nowMs_ += 60000;
    host.Pump(0);
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone);
    const PeerId next = 8;
    t.Arrive(Connected(next));
    t.Arrive(next, Hello{kVersions});
    host.Pump(0);
    EXPECT_TRUE(host.HasOpponent());
    EXPECT_TRUE(HasA<Welcome>(t.SentTo(next)));
    EXPECT_EQ(HasA<Ready>(t.SentTo(next)), c.hostReady);
    EXPECT_FALSE(host.PeerReady());
    EXPECT_EQ(host.TakePeerName(1), std::nullopt);
    t.Arrive(next, Names{1, "Коля"});
    host.Pump(0);
    EXPECT_EQ(host.TakePeerName(1), "Коля");
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone) << host.GetProblem().detail;
    log_.clear();
  }
}

TEST_F(SessionTest, HostRefusesInputThatBreaksTheRules) {
  struct Case {
    const char* what;
    Proposal proposal;
    const char* reason;
  } cases[] = {
      {"typed in the host's turn", {0, kW}, "not to move"},
      {"typed after events that do not exist", {9, kW}, "does not exist"},
      {"a command that does not travel",
       {0, {Message::Kind::kCommand, static_cast<uint32_t>(ID_APP_EXIT)}},
       "never travels"},
      {"a key code out of range", {0, {Message::Kind::kKeyDown, 4096}}, "never travels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport t;
    LockstepSession host(t, Options(Role::kHost));
    t.Arrive(Connected(kGuestAtHost));
    t.Arrive(kGuestAtHost, Hello{kVersions});
    host.Pump(0);
    ASSERT_TRUE(host.HasOpponent());
    host.Settle({0, 0, true, false});
    t.Arrive(kGuestAtHost, c.proposal);
    host.Pump(0);
    EXPECT_EQ(host.TakeEvent(), std::nullopt);
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kBroken);
    EXPECT_NE(host.GetProblem().detail.find(c.reason), std::string::npos)
        << host.GetProblem().detail;
    EXPECT_TRUE(t.IsClosed(kGuestAtHost));
    EXPECT_FALSE(t.RefusalSentTo(kGuestAtHost).empty());
  }
}

TEST_F(SessionTest, HostRefusesMessagesOutOfPlace) {
  const struct {
    const char* what;
    WireMessage message;
    const char* reason;
  } cases[] = {
      {"a stream event", StreamEvent{0, true, kW}, "unexpected stream event"},
      {"a welcome", Welcome{kVersions}, "unexpected welcome"},
      {"a second hello", Hello{kVersions}, "unexpected hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport t;
    LockstepSession host(t, Options(Role::kHost));
    t.Arrive(Connected(kGuestAtHost));
    t.Arrive(kGuestAtHost, Hello{kVersions});
    host.Pump(0);
    ASSERT_TRUE(host.HasOpponent());
    t.Arrive(kGuestAtHost, c.message);
    host.Pump(0);
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kBroken);
    EXPECT_NE(host.GetProblem().detail.find(c.reason), std::string::npos)
        << host.GetProblem().detail;
    EXPECT_TRUE(t.IsClosed(kGuestAtHost));
  }
}

TEST_F(SessionTest, GuestRefusesAStreamThatBreaksTheRules) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"an event out of order", Encode(StreamEvent{1, false, kW}), "where 0 was due"},
      {"the host's key in the guest's turn", Encode(StreamEvent{0, false, kW}), "out of turn"},
      {"a proposal from the host", Encode(Proposal{0, kW}), "unexpected proposal"},
      {"a second hello", Encode(Hello{kVersions}), "unexpected hello"},
      {"a second welcome", Encode(Welcome{kVersions}), "unexpected welcome"},
      {"bytes that mean nothing", {7, 1, 2}, "malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTransport t;
    LockstepSession guest(t, Options(Role::kGuest));
    guest.Greet();
    t.Arrive(kHostAtGuest, Welcome{kVersions});
    guest.Pump(0);
    guest.Settle({0, 1, false, true});
    t.Arrive(kHostAtGuest, c.bytes);
    guest.Pump(0);
    EXPECT_EQ(guest.TakeEvent(), std::nullopt);
    EXPECT_EQ(guest.GetProblem().kind, Problem::Kind::kBroken);
    EXPECT_NE(guest.GetProblem().detail.find(c.reason), std::string::npos)
        << guest.GetProblem().detail;
    EXPECT_TRUE(t.IsClosed(kHostAtGuest));
  }
}

TEST_F(SessionTest, TurnChecksCatchADivergenceOnBothSides) {
  Join();
  const TurnCheck same{1, 12, 0xAAAA, 0xBBBB};
  host_.SendCheck(same);
  guest_.SendCheck(same);
  Pump();
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone);
  EXPECT_EQ(guest_.GetProblem().kind, Problem::Kind::kNone);

  // The guest runs behind: the host's check waits for the guest's own.
  host_.SendCheck({2, 20, 0x1111, 0x2222});
  Pump();
  EXPECT_EQ(guest_.GetProblem().kind, Problem::Kind::kNone);
  guest_.SendCheck({2, 20, 0x1112, 0x2222});
  Pump();
  for (const LockstepSession* s : {&host_, &guest_}) {
    EXPECT_EQ(s->GetProblem().kind, Problem::Kind::kDiverged);
    EXPECT_EQ(s->GetProblem().turn, 2u);
    EXPECT_NE(s->GetProblem().detail.find("turn 2: the frames differ"), std::string::npos)
        << s->GetProblem().detail;
  }
}

TEST_F(SessionTest, WhatTheHostSentBeforeLeavingIsStillApplied) {
  Start();
  // The guest proposes a key; the host sends three of its own; then both connections end.
  Settle(0, 0, false);
  guest_.Submit(kW);
  Pump();
  for (const GameInput& input : {kW, kA, kW}) host_.Submit(input);
  Pump();
  hostT_.Arrive({TransportEvent::Kind::kDisconnected, kGuestAtHost, {}, {}});
  guestT_.Arrive({TransportEvent::Kind::kDisconnected, kHostAtGuest, {}, {}});
  Pump();
  ASSERT_EQ(host_.GetProblem().kind, Problem::Kind::kPeerLeft);
  ASSERT_EQ(guest_.GetProblem().kind, Problem::Kind::kPeerLeft);

  // The host applied its stream, so the guest does too. The guest's proposal never made it
  // into the stream, and the host keeps nothing of it.
  EXPECT_FALSE(host_.LeftEventsBehind());
  EXPECT_EQ(host_.TakeEvent(), std::nullopt);
  EXPECT_TRUE(guest_.LeftEventsBehind());
  guest_.Settle({0, 0, true, false});
  EXPECT_EQ(guest_.TakeEvent(), kW);
  EXPECT_EQ(guest_.TakeEvent(), kA);
  // An event out of turn ends it: nothing after a broken rule is applied.
  guest_.Settle({2, 1, false, true});
  EXPECT_EQ(guest_.TakeEvent(), std::nullopt);
  EXPECT_FALSE(guest_.LeftEventsBehind());
}

TEST_F(SessionTest, SilenceIsAStallAndThenTheEnd) {
  Start();
  nowMs_ += 2999;
  host_.Pump(0);
  EXPECT_FALSE(host_.Stalled());
  nowMs_ += 1;
  EXPECT_TRUE(host_.Stalled());
  hostT_.Arrive(kGuestAtHost, Heartbeat{});  // a word from the guest ends the stall
  host_.Pump(0);
  EXPECT_FALSE(host_.Stalled());
  nowMs_ += 15000;
  host_.Pump(0);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kPeerLeft);
  EXPECT_FALSE(host_.Stalled());

  // A disconnect is the same end, at once.
  guestT_.Arrive({TransportEvent::Kind::kDisconnected, kHostAtGuest, {}, {}});
  guest_.Pump(0);
  EXPECT_EQ(guest_.GetProblem().kind, Problem::Kind::kPeerLeft);
}

// Through a relay: an opponent whose link is lost is waited for as long as the relay keeps its
// place once the match has begun, with no stall and no time-out; before it, a host lets it go.
TEST_F(SessionTest, AnOpponentAwayIsWaitedForOnceTheMatchHasBegun) {
  Start();
  hostT_.Arrive({TransportEvent::Kind::kAway, kGuestAtHost, {}, {}});
  host_.Pump(0);
  EXPECT_TRUE(host_.OpponentAway());
  nowMs_ += 59000;
  host_.Pump(0);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kNone) << host_.GetProblem().detail;
  EXPECT_FALSE(host_.Stalled());
  EXPECT_TRUE(host_.OpponentAway());
  hostT_.Arrive({TransportEvent::Kind::kBack, kGuestAtHost, {}, {}});
  host_.Pump(0);
  EXPECT_FALSE(host_.OpponentAway());
  EXPECT_FALSE(host_.Stalled());  // silence counts again from its return
  nowMs_ += 15000;
  host_.Pump(0);
  EXPECT_EQ(host_.GetProblem().kind, Problem::Kind::kPeerLeft);

  // Before the start, the host lets an away guest go and waits for another.
  FakeTransport t;
  LockstepSession host(t, Options(Role::kHost));
  t.Arrive(Connected(kGuestAtHost));
  t.Arrive(kGuestAtHost, Hello{kVersions});
  host.Pump(0);
  ASSERT_TRUE(host.HasOpponent());
  t.Arrive({TransportEvent::Kind::kAway, kGuestAtHost, {}, {}});
  host.Pump(0);
  EXPECT_FALSE(host.HasOpponent());
  EXPECT_FALSE(host.OpponentAway());
  EXPECT_TRUE(t.IsClosed(kGuestAtHost));
  EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone);
  // So is a connection away before its hello.
  t.Arrive(Connected(9));
  t.Arrive({TransportEvent::Kind::kAway, 9, {}, {}});
  host.Pump(0);
  EXPECT_TRUE(t.IsClosed(9));
  EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone);
}

TEST_F(SessionTest, TheRelaysEndIsTheMatchsEndWhateverTheStage) {
  struct Case {
    TransportEvent::Reason reason;
    Problem::Kind kind;
  } cases[] = {
      {TransportEvent::Reason::kRelayRestarted, Problem::Kind::kRelayRestarted},
      {TransportEvent::Reason::kRelayUnreachable, Problem::Kind::kRelayUnreachable},
      {TransportEvent::Reason::kRoomClosed, Problem::Kind::kRoomClosed},
  };
  for (const Case& c : cases) {
    for (const bool withGuest : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.reason)) + (withGuest ? " guest" : ""));
      FakeTransport t;
      LockstepSession host(t, Options(Role::kHost));
      if (withGuest) {
        t.Arrive(Connected(kGuestAtHost));
        t.Arrive(kGuestAtHost, Hello{kVersions});
      }
      TransportEvent end{TransportEvent::Kind::kDisconnected, 0, {}, "why"};
      end.reason = c.reason;
      t.Arrive(end);
      host.Pump(0);
      EXPECT_EQ(host.GetProblem().kind, c.kind);
    }
  }
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// A host started again in its place: the relay hands it the room's log, its own frames (as
// peer kSelf) among the guest's. It takes them as said already and sends nothing of them again,
// gives the game the stream it ordered before anything new, drops the guest's proposals it saw
// before, and then plays on, numbering the stream where it was.
TEST(SessionTakenBack, AHostReplaysWhatItOrderedAndSendsNothingTwice) {
  constexpr PeerId kSelf = 1, kGuest = 2;
  const TurnCheck check{1, 2, 0xF, 0xE};
  for (const bool sameCheck : {true, false}) {
    SCOPED_TRACE(sameCheck ? "the same game" : "another game");
    FakeTransport t;
    const std::vector<std::pair<PeerId, WireMessage>> log = {
        {kGuest, Hello{kVersions}},
        {kSelf, Welcome{kVersions}},
        {kSelf, Ready{}},
        {kGuest, Ready{}},
        {kSelf, Names{1, "Вася"}},
        {kGuest, Names{1, "Петя"}},
        {kSelf, StreamEvent{0, false, kW}},
        {kGuest, Proposal{1, kA}},
        {kSelf, StreamEvent{1, true, kA}},
        {kSelf, check},
    };
    t.Arrive(Connected(kGuest));
    for (const auto& [from, m] : log) t.Arrive(from, m);
    LockstepSession::Options o;
    o.role = Role::kHost;
    o.versions = kVersions;
    o.clock = [] { return uint64_t{0}; };
    o.log = [](const std::string&) {};
    o.ownFrames = 6;
    o.self = kSelf;
    LockstepSession host(t, o);
    host.Pump(0);
    EXPECT_TRUE(host.HasOpponent());
    EXPECT_TRUE(host.Started());
    EXPECT_TRUE(host.CatchingUp());
    EXPECT_EQ(host.OwnName(1), "Вася");
    EXPECT_EQ(host.TakePeerName(1), "Петя");
    host.SendReady();
    host.SendName(1, "Вася");
    std::vector<GameInput> stream;
    for (uint64_t applied = 0; applied < 3; ++applied) {
      host.Settle({applied, 0, true, true});
      if (host.CatchingUp()) host.Submit(kNewMatch);  // not for the stream yet
      if (std::optional<GameInput> e = host.TakeEvent()) stream.push_back(*e);
    }
    ASSERT_EQ(stream.size(), 2u);
    EXPECT_EQ(stream[0].code, kW.code);
    EXPECT_EQ(stream[1].code, kA.code);
    EXPECT_FALSE(host.CatchingUp());
    TurnCheck own = check;
    if (!sameCheck) own.frameHash ^= 1;
    host.SendCheck(own);
    EXPECT_TRUE(t.SentTo(kGuest).empty()) << "something was sent again";
    if (!sameCheck) {
      EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kDiverged);
      continue;
    }
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kNone);
    t.Arrive(kGuest, Proposal{2, kA});
    host.Pump(0);
    host.Settle({2, 1, false, true});
    EXPECT_TRUE(host.TakeEvent());
    const std::vector<WireMessage> sent = t.SentTo(kGuest);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<StreamEvent>(sent[0]));
    EXPECT_EQ(std::get<StreamEvent>(sent[0]).seq, 2u);
  }
}

}  // namespace
}  // namespace net
