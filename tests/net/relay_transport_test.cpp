// The relay transport against a relay in miniature on loopback: a host and a guest meet in a
// room (on the shard the relay sends them to) and exchange packets, a broken link is mended
// with nothing lost or doubled, a host lets its guest go, and the relay's refusals, its
// restart and its silence reach the caller as what they are.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/enet/relay_transport.h"
#include "net/fake_relay.h"
#include "net/relay_failure_text.h"
#include "net/relay_test_events.h"
#include "support/language.h"

namespace net {
namespace {

using Kind = TransportEvent::Kind;
using Reason = TransportEvent::Reason;

struct Room {
  std::unique_ptr<RelayTransport> host, guest;
};

Room Meet(FakeRelay& relay) {
  Room room;
  RelayFailure failure;
  room.host = RelayTransport::Open(To(relay, relay::Member::kHost), failure);
  EXPECT_TRUE(room.host) << failure.detail;
  if (!room.host) return room;
  EXPECT_EQ(room.host->Room(), "K7R-4MX");
  room.guest = RelayTransport::Open(To(relay, relay::Member::kGuest), failure);
  EXPECT_TRUE(room.guest) << failure.detail;
  EXPECT_EQ(NextOf(*room.host), "connected peer 2");
  return room;
}

TEST(RelayTransport, HostAndGuestExchangePacketsAndTheHostLetsItsGuestGo) {
  FakeRelay relay;
  Room room = Meet(relay);
  ASSERT_TRUE(room.guest);
  ExpectAnExchange(*room.host, *room.guest, relay);

  // Let go, the guest hears that its room is closed to it, and the next one is a new peer.
  room.host->Close(2);
  EXPECT_EQ(NextOf(*room.guest), "disconnected peer 0 reason 3");
  EXPECT_EQ(room.guest->EndReason(), Reason::kRoomClosed);
  RelayFailure failure;
  auto next = RelayTransport::Open(To(relay, relay::Member::kGuest), failure);
  ASSERT_TRUE(next) << failure.detail;
  EXPECT_EQ(NextOf(*room.host), "connected peer 3");
  room.host->Send(2, {5});  // to the guest that was let go: dropped
  room.host->Send(3, {6});
  EXPECT_EQ(NextOf(*next), "received 6 peer 1");

  // A guest that leaves is gone for its host at once.
  next->CloseAll(1000);
  EXPECT_EQ(NextOf(*room.host), "disconnected peer 3");
}

TEST(RelayTransport, ABrokenLinkIsMendedWithNothingLostOrDoubled) {
  for (const relay::Member dropped : {relay::Member::kGuest, relay::Member::kHost}) {
    SCOPED_TRACE(dropped == relay::Member::kGuest ? "guest's link" : "host's link");
    FakeRelay relay;
    Room room = Meet(relay);
    ASSERT_TRUE(room.guest);
    ITransport& lost = dropped == relay::Member::kGuest ? *room.guest : *room.host;
    ITransport& kept = dropped == relay::Member::kGuest ? *room.host : *room.guest;
    const PeerId lostPeer = dropped == relay::Member::kGuest ? 2 : 1;  // as `kept` names it
    const PeerId keptPeer = dropped == relay::Member::kGuest ? 1 : 2;
    ExpectAMendedLink(lost, kept, lostPeer, keptPeer, [&] { relay.DropLink(dropped); });
    EXPECT_EQ(relay.Stored(), 6u);
  }
}

TEST(RelayTransport, ARestartedOrSilentRelayEndsTheMatchSayingWhy) {
  {
    FakeRelay relay;
    Room room = Meet(relay);
    ASSERT_TRUE(room.guest);
    relay.Restart();
    EXPECT_EQ(NextOf(*room.host), "away peer 2");
    EXPECT_EQ(NextOf(*room.host), "disconnected peer 0 reason 1");
    EXPECT_EQ(NextOf(*room.guest), "away peer 1");
    EXPECT_EQ(NextOf(*room.guest), "disconnected peer 0 reason 1");
    EXPECT_EQ(room.guest->EndReason(), Reason::kRelayRestarted);
  }
  FakeRelay relay;
  RelayOptions o = To(relay, relay::Member::kHost);
  o.rejoinMs = 1500;
  o.connectMs = 300;
  RelayFailure failure;
  auto host = RelayTransport::Open(o, failure);
  ASSERT_TRUE(host) << failure.detail;
  relay.Stop();
  EXPECT_EQ(NextOf(*host), "disconnected peer 0 reason 2");  // no guest to be away
}

TEST(RelayTransport, ARedirectIsFollowedTwiceAtMost) {
  FakeRelay first, second, third, shard;
  first.RedirectTo(shard.Port());
  RelayFailure failure;
  auto host = RelayTransport::Open(To(first, relay::Member::kHost), failure);
  ASSERT_TRUE(host) << failure.detail;
  auto guest = RelayTransport::Open(To(first, relay::Member::kGuest), failure);
  ASSERT_TRUE(guest) << failure.detail;
  EXPECT_EQ(NextOf(*host), "connected peer 2");  // both sent on to the room's shard
  guest->Send(1, {7});
  EXPECT_EQ(NextOf(*host), "received 7 peer 2");
  EXPECT_EQ(shard.Stored(), 1u);
  EXPECT_EQ(first.Stored(), 0u);

  // The first sends on to the second, the second to the third, which sends back: a loop.
  first.RedirectTo(second.Port());
  second.RedirectTo(third.Port());
  third.RedirectTo(first.Port());
  EXPECT_EQ(RelayTransport::Open(To(first, relay::Member::kHost), failure), nullptr);
  EXPECT_NE(failure.detail.find("from port to port"), std::string::npos) << failure.detail;
}

TEST(RelayTransport, RefusalsAndSilenceAreToldInThePlayersLanguage) {
  struct Case {
    std::optional<relay::Refused> refused;  // none: nobody answers
    const char* russian;
    const char* english;
  } cases[] = {
      {relay::Refused{relay::Refusal::kNoRoom, 0, 1}, "Комнаты с таким кодом нет.",
       "There is no room with that code."},
      {relay::Refused{relay::Refusal::kRoomFull, 0, 1}, "В комнате нет свободного места.",
       "The room has no free place."},
      {relay::Refused{relay::Refusal::kTooManyTries, 42, 1},
       "Слишком много попыток. Попробуйте снова через 42 с.", "Too many tries. Try again in 42 s."},
      {relay::Refused{relay::Refusal::kServerFull, 0, 1},
       "Сервер связи переполнен. Попробуйте позже.", "The relay server is full. Try again later."},
      {std::nullopt, "Нет связи с сервером связи.", "Lost the connection to the relay server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.russian);
    FakeRelay relay;
    RelayOptions o = To(relay, relay::Member::kGuest);
    if (c.refused) {
      relay.RefuseNext(*c.refused);
    } else {
      relay.Stop();
      o.connectMs = 300;
    }
    RelayFailure failure;
    EXPECT_EQ(RelayTransport::Open(o, failure), nullptr);
    EXPECT_EQ(failure.refused.has_value(), c.refused.has_value());
    EXPECT_FALSE(failure.detail.empty());
    EXPECT_EQ(RelayFailureText(failure), c.russian);
    const ScopedLanguage english(tr::Language::kEnglish);
    EXPECT_EQ(RelayFailureText(failure), c.english);
  }
}

}  // namespace
}  // namespace net
