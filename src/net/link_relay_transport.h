// LinkRelayTransport: the transport of a match through a relay over frame links (frame_link.h),
// for the page, which has no ENet and no threads. It opens or joins a room by code as the ENet
// relay transport does (host, guest, spectator), with the same room logic (relay_room.h): the
// same events, away and back, and a dropped link resumed on a new one with what the relay did
// not get sent again.
//
// Single-threaded: nothing happens between calls. Open blocks until the relay answers, and Next
// pumps the link (its keep-alive, a new try after a drop) and waits on it; a caller at rest
// calls Next again within IdleMs. The link reports a dead connection itself (a WebSocket's
// close); silence alone does not break it, as a host alone in its room hears nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/frame_link.h"
#include "net/relay_link_attempt.h"
#include "net/relay_options.h"
#include "net/relay_room.h"
#include "net/relay_room_transport.h"
#include "net/transport.h"

namespace net {

class LinkRelayTransport : public RelayRoomTransport {
 public:
  // Opens a link, opens or joins the room (following the relay's redirects) and waits for the
  // answer: up to connectMs for each link. Null with `failure` set when refused, not answered
  // or the link failed.
  static std::unique_ptr<LinkRelayTransport> Open(const LinkRelayOptions& options,
                                                  RelayFailure& failure);
  ~LinkRelayTransport() override;

  bool Next(TransportEvent& out, uint32_t waitMs) override;
  // Due: the keep-alive, the next try after a drop, a try's deadline, the seat record.
  uint32_t IdleMs() const override;
  // Leaves the room; the link sends what it has before it closes, so there is nothing to wait
  // for here.
  void CloseAll(uint32_t waitMs) override;
  // Handed to every link, which calls it when a frame comes or its state changes.
  void SetWake(std::function<void()> wake) override;

 private:
  enum class Phase { kLive, kTrying, kDown };

  explicit LinkRelayTransport(const LinkRelayOptions& options);
  uint64_t Now() const;
  void SendOnLink(std::vector<uint8_t> frame);
  void Pump();
  void PumpLive();
  void PumpTry();
  void PumpDown();

  LinkRelayOptions options_;
  std::unique_ptr<IFrameLink> link_;  // the live one, or the last one to wait on
  std::unique_ptr<RelayLinkAttempt> trying_;
  Phase phase_ = Phase::kLive;
  uint64_t lastSent_ = 0;
  uint64_t lostAt_ = 0;
  std::optional<uint64_t> triedAt_;  // none: the next try may start at once
  std::function<void()> wake_;
};

}  // namespace net
