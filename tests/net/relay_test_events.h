// What the relay transports' tests share: a member's options for the relay in miniature, and
// the next event that is not a keep-alive, told in a line ("received 1 2 peer 2"), and a
// broken link mended.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/fake_relay.h"
#include "net/relay_options.h"
#include "net/transport.h"

namespace net {

inline const std::vector<uint8_t> kHeartbeat = {9, 9};

inline RelayOptions To(const FakeRelay& relay, relay::Member as) {
  RelayOptions o;
  o.address = "127.0.0.1";
  o.port = relay.Port();
  o.as = as;
  o.code = FakeRelay::kCode;
  o.heartbeat = kHeartbeat;
  o.connectMs = 3000;
  o.linkTimeoutMs = 1000;
  o.retryMs = 100;
  return o;
}

// The next event that is not a keep-alive, waiting up to 20 s (a busy machine).
inline std::optional<TransportEvent> NextEvent(ITransport& t) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  TransportEvent ev;
  while (std::chrono::steady_clock::now() < deadline) {
    if (t.Next(ev, 20) && !(ev.kind == TransportEvent::Kind::kReceived && ev.data == kHeartbeat))
      return ev;
  }
  return std::nullopt;
}

inline std::string Describe(const std::optional<TransportEvent>& ev) {
  if (!ev) return "nothing";
  std::string out;
  switch (ev->kind) {
    case TransportEvent::Kind::kConnected:
      out = "connected";
      break;
    case TransportEvent::Kind::kReceived:
      out = "received";
      for (uint8_t b : ev->data) out += " " + std::to_string(b);
      break;
    case TransportEvent::Kind::kDisconnected:
      out = "disconnected";
      break;
    case TransportEvent::Kind::kBroken:
      out = "broken";
      break;
    case TransportEvent::Kind::kAway:
      out = "away";
      break;
    case TransportEvent::Kind::kBack:
      out = "back";
      break;
  }
  out += " peer " + std::to_string(ev->peer);
  if (ev->reason != TransportEvent::Reason::kNone)
    out += " reason " + std::to_string(static_cast<int>(ev->reason));
  return out;
}

inline std::string NextOf(ITransport& t) {
  return Describe(NextEvent(t));
}

// A host and its guest exchange packets through `relay`, which keeps all but the keep-alive.
inline void ExpectAnExchange(ITransport& host, ITransport& guest, FakeRelay& relay) {
  guest.Send(1, {1, 2});
  host.Send(2, {3});
  host.Send(2, kHeartbeat);  // live, never kept
  host.Send(2, {4});
  EXPECT_EQ(NextOf(host), "received 1 2 peer 2");
  EXPECT_EQ(NextOf(guest), "received 3 peer 1");
  EXPECT_EQ(NextOf(guest), "received 4 peer 1");
  EXPECT_EQ(relay.Stored(), 3u);
}

// Both sides go on sending while `drop` breaks the link of `lost` (peer `lostPeer` as `kept`
// names it): the relay keeps the one side's, the other side keeps its own until it has resumed;
// nothing is lost or doubled.
inline void ExpectAMendedLink(ITransport& lost, ITransport& kept, PeerId lostPeer, PeerId keptPeer,
                              const std::function<void()>& drop) {
  const std::string from = " peer " + std::to_string(keptPeer);
  const std::string to = " peer " + std::to_string(lostPeer);
  kept.Send(lostPeer, {1});
  EXPECT_EQ(NextOf(lost), "received 1" + from);
  drop();
  EXPECT_EQ(NextOf(kept), "away" + to);
  kept.Send(lostPeer, {2});
  kept.Send(lostPeer, {3});
  lost.Send(keptPeer, {10});
  EXPECT_EQ(NextOf(lost), "away" + from);
  EXPECT_EQ(NextOf(lost), "back" + from);
  EXPECT_EQ(NextOf(lost), "received 2" + from);
  EXPECT_EQ(NextOf(lost), "received 3" + from);
  EXPECT_EQ(NextOf(kept), "back" + to);
  EXPECT_EQ(NextOf(kept), "received 10" + to);
  lost.Send(keptPeer, {11});
  kept.Send(lostPeer, {4});
  EXPECT_EQ(NextOf(kept), "received 11" + to);
  EXPECT_EQ(NextOf(lost), "received 4" + from);
}

}  // namespace net
