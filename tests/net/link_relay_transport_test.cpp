// The relay transport over frame links, as the page plays: in a room of the relay in miniature
// with a desktop player on either side (its links ENet standing in for WebSockets), a dropped
// link resumed with nothing lost or doubled, and on scripted links of a virtual clock, a relay
// that refuses, fails or never answers told in the player's language within the connect time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/enet/relay_transport.h"
#include "net/enet_frame_link.h"
#include "net/fake_frame_link.h"
#include "net/fake_relay.h"
#include "net/link_relay_transport.h"
#include "net/relay_failure_text.h"
#include "net/relay_test_events.h"
#include "support/language.h"

namespace net {
namespace {

using Reason = TransportEvent::Reason;

// Assigns through the base part, so the connection settings come from the same `To` the desktop
// transport uses, while the fields LinkRelayOptions adds keep their defaults except `newLink`.
LinkRelayOptions LinkTo(const FakeRelay& relay, relay::Member as) {
  LinkRelayOptions o;
  static_cast<RelayOptions&>(o) = To(relay, as);
  o.newLink = EnetFrameLink::Factory();
  return o;
}

// Each test declares its Room after the FakeRelay, so both transports are destroyed while the
// relay is still running.
struct Room {
  std::unique_ptr<ITransport> host, guest;
};

// The page's player is the host or the guest, the desktop's the other.
Room Meet(FakeRelay& relay, bool pageHosts) {
  Room room;
  RelayFailure failure;
  // The host has to open first: the relay answers a join with kNoRoom until the host has a place.
  if (pageHosts) {
    room.host = LinkRelayTransport::Open(LinkTo(relay, relay::Member::kHost), failure);
  } else {
    room.host = RelayTransport::Open(To(relay, relay::Member::kHost), failure);
  }
  EXPECT_TRUE(room.host) << failure.detail;
  // An ASSERT cannot be used in a function that returns a value, so a failed opening comes back as
  // a Room with a null `guest`, which callers must check.
  if (!room.host) return room;
  EXPECT_EQ(room.host->Room(), "K7R-4MX");
  if (pageHosts) {
    room.guest = RelayTransport::Open(To(relay, relay::Member::kGuest), failure);
  } else {
    room.guest = LinkRelayTransport::Open(LinkTo(relay, relay::Member::kGuest), failure);
  }
  EXPECT_TRUE(room.guest) << failure.detail;
  // Takes the guest's arrival off the host's events, so a test's next NextOf on the host sees only
  // what follows.
  EXPECT_EQ(NextOf(*room.host), "connected peer 2");
  return room;
}

TEST(LinkRelayTransport, PlaysInARoomWithADesktopPlayerOnEitherSide) {
  for (const bool pageHosts : {true, false}) {
    SCOPED_TRACE(pageHosts ? "the page hosts" : "the page joins");
    // A fresh relay for each side, since one instance has a single room and refuses a second
    // guest.
    FakeRelay relay;
    Room room = Meet(relay, pageHosts);
    ASSERT_TRUE(room.guest);
    ExpectAnExchange(*room.host, *room.guest, relay);
    room.guest->CloseAll(1000);
    EXPECT_EQ(NextOf(*room.host), "disconnected peer 2");
  }
}

TEST(LinkRelayTransport, ADroppedLinkIsResumedOnANewOneWithNothingLostOrDoubled) {
  for (const bool pageHosts : {true, false}) {
    SCOPED_TRACE(pageHosts ? "the page hosts" : "the page joins");
    FakeRelay relay;
    Room room = Meet(relay, pageHosts);
    ASSERT_TRUE(room.guest);
    // The side that loses its link is the page's, the transport under test. With the page hosting,
    // `lost` is the host (peer 1) and `kept` the guest (peer 2); otherwise the reverse.
    ITransport& lost = pageHosts ? *room.host : *room.guest;
    ITransport& kept = pageHosts ? *room.guest : *room.host;
    const PeerId lostPeer = pageHosts ? 1 : 2;  // as `kept` names it
    const PeerId keptPeer = pageHosts ? 2 : 1;
    ExpectAMendedLink(lost, kept, lostPeer, keptPeer, [&] {
      // DropLink keeps the member's place and token, which is what lets the relay accept the
      // resume.
      relay.DropLink(pageHosts ? relay::Member::kHost : relay::Member::kGuest);
    });
    // The relay logs numbered frames only and drops one sent again, so fewer than 6 would mean a
    // frame never reached it.
    EXPECT_EQ(relay.Stored(), 6u);
    EXPECT_EQ(relay.Resumes(), 1u);
  }
}

TEST(LinkRelayTransport, ARestartedOrVanishedRelayEndsTheMatchSayingWhy) {
  {
    FakeRelay relay;
    Room room = Meet(relay, true);
    ASSERT_TRUE(room.guest);
    // Restart forgets the members and raises the instance from 1 to 2, so a resume is refused with
    // kNoRoom. The host first hears that its opponent is away, then that the match is over.
    relay.Restart();
    EXPECT_EQ(NextOf(*room.host), "away peer 2");
    EXPECT_EQ(NextOf(*room.host), "disconnected peer 0 reason 1");
  }
}

std::vector<uint8_t> Answer(const relay::RelayFrame& frame) {
  return relay::Encode(frame);
}

// The clock and the factory both refer to `links`, so it must outlive any transport opened with
// these options.
LinkRelayOptions Scripted(FakeLinks& links, relay::Member as) {
  LinkRelayOptions o;
  o.address = "relay.example";
  o.as = as;
  o.code = FakeRelay::kCode;
  o.heartbeat = kHeartbeat;
  o.connectMs = 3000;
  o.rejoinMs = 20000;
  o.nowMs = [&links] { return links.now; };
  o.newLink = links.Factory();
  return o;
}

TEST(LinkRelayTransport, ARelayThatRefusesFailsOrNeverAnswersIsToldWithinTheConnectTime) {
  using Does = FakeLinks::Does;
  struct Case {
    const char* what;
    Does does;
    std::vector<std::vector<uint8_t>> answer;
    // True only where the relay itself sends a Refused; every other failure leaves
    // `failure.refused` empty.
    bool refused;
    const char* russian;
    const char* detail;  // a part of it
    size_t links;        // opened
  } cases[] = {
      {"never opens",
       Does::kNeverOpens,
       {},
       false,
       "Нет связи с сервером связи.",
       "no relay server answers at ws://relay.example:47812/",
       1},
      {"fails", Does::kFails, {}, false, "Нет связи с сервером связи.", "refused", 1},
      {"opens, never answers",
       Does::kSilent,
       {},
       false,
       "Нет связи с сервером связи.",
       "did not answer",
       1},
      {"garbles",
       Does::kAnswers,
       {{0xff, 1}},
       false,
       "Нет связи с сервером связи.",
       "malformed",
       1},
      {"refuses",
       Does::kAnswers,
       {Answer(relay::Refused{relay::Refusal::kNoRoom, 0, 1})},
       true,
       "Комнаты с таким кодом нет.",
       "no room with that code",
       1},
      {"sends from port to port",
       Does::kAnswers,
       {Answer(relay::Redirect{47900})},
       false,
       "Нет связи с сервером связи.",
       "from port to port",
       3},
      {"answers a guest as a host",
       Does::kAnswers,
       {Answer(relay::Opened{FakeRelay::kCode, 7, 1})},
       false,
       "Нет связи с сервером связи.",
       "out of turn",
       1},
  };
  // The script is set before Open, which runs the whole attempt and returns null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLinks links;
    links.does = c.does;
    links.answer = c.answer;
    const uint64_t start = links.now;
    RelayFailure failure;
    EXPECT_EQ(LinkRelayTransport::Open(Scripted(links, relay::Member::kGuest), failure), nullptr);
    // The connect time counts for each link: the redirect row gets the same answer on every link
    // and gives up after three, so it may take 9000 ms, the others 3000.
    EXPECT_LE(links.now - start, 3000u * c.links);
    EXPECT_EQ(links.urls.size(), c.links);
    EXPECT_EQ(failure.refused.has_value(), c.refused);
    EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << failure.detail;
    EXPECT_EQ(RelayFailureText(failure), c.russian);
  }
}

TEST(LinkRelayTransport, ALinkLostForGoodEndsTheMatchWithTheRelaysReason) {
  using Does = FakeLinks::Does;
  struct Case {
    const char* what;
    // The first link runs on FakeLinks' default behaviour, as `does` is set only once the host is
    // open.
    Does does;  // the links after the drop
    std::vector<std::vector<uint8_t>> answer;
    // Peer 0 is the relay itself, not a player.
    const char* end;
  } cases[] = {
      {"the relay is gone", Does::kNeverOpens, {}, "disconnected peer 0 reason 2"},
      {"the relay restarted",
       Does::kAnswers,
       {Answer(relay::Refused{relay::Refusal::kNoRoom, 0, 99})},
       "disconnected peer 0 reason 1"},
      {"the room is closed",
       Does::kAnswers,
       {Answer(relay::Refused{relay::Refusal::kClosed, 0, 1})},
       "disconnected peer 0 reason 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLinks links;
    // The room opens under instance 1. In the restarted row the refusal carries instance 99 and
    // ends with reason 1; in the closed row the instance is still 1 and the refusal is kClosed,
    // giving reason 3.
    links.answer = {
        Answer(relay::Opened{FakeRelay::kCode, 7, 1}),
        Answer(relay::Presence{relay::Member::kGuest, relay::Presence::State::kJoined})};
    RelayFailure failure;
    auto host = LinkRelayTransport::Open(Scripted(links, relay::Member::kHost), failure);
    ASSERT_TRUE(host) << failure.detail;
    EXPECT_EQ(NextOf(*host), "connected peer 2");
    // Changed before the drop, so that the link opened to resume already meets the new script.
    links.does = c.does;
    links.answer = c.answer;
    const uint64_t lost = links.now;
    links.Drop();
    EXPECT_EQ(NextOf(*host), "away peer 2");
    EXPECT_EQ(NextOf(*host), c.end);
    // Allows the rejoin time plus one connect time, 23000 ms in all.
    EXPECT_LE(links.now - lost, 20000u + 3000u);
    // The first link and at least one more, proving that a resume was tried; the number of tries
    // is left open.
    EXPECT_GE(links.urls.size(), 2u);
  }
}

}  // namespace
}  // namespace net
