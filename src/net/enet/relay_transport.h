// RelayTransport: the transport of a match played through a relay, for two players behind
// routers that cannot reach each other. Both connect out to the relay, which pairs them by a
// room code and forwards each one's packets to the other; the game above sees the same events
// as over a direct connection. A host sees its guest connect when the relay says it joined; a
// guest has the host as peer 1 from the start, as EnetTransport::Connect gives it.
//
// The link to the relay is an EnetTransport (its service thread keeps it alive); the room's
// side of it (relay_room.h) numbers and keeps every packet but the game's keep-alive: when the
// link breaks, the transport tries again in the background for up to rejoinMs, resumes its
// place in the room and sends again what the relay did not get. Meanwhile the opponent is reported
// kAway, then kBack; a relay that restarted or cannot be reached again ends the match with the
// reason in kDisconnected. It is used on the game's thread only; not for a spectator's sending.
//
// A player's place is kept in a seat record (seat_record.h) while the link is up, and the record
// is removed when the room ends for this side. A program started again with that record takes
// the place back: the relay sends the whole room, this side's own earlier frames as from peer
// Self(), and new frames are numbered after the Held() ones the relay has.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/enet/enet_transport.h"
#include "net/relay_options.h"
#include "net/relay_room.h"
#include "net/relay_room_transport.h"
#include "relay/protocol/frames.h"

namespace net {

class RelayTransport : public RelayRoomTransport {
 public:
  // Connects, opens or joins the room (following the relay's redirects) and waits for the
  // answer: up to twice connectMs, more with redirects. Null with `failure` set when refused
  // or not answered.
  static std::unique_ptr<RelayTransport> Open(const RelayOptions& options, RelayFailure& failure);
  ~RelayTransport() override;

  bool Next(TransportEvent& out, uint32_t waitMs) override;
  // The link's events wake the caller; a try in the background and the seat record are timed.
  void SetWake(std::function<void()> wake) override;
  uint32_t IdleMs() const override;
  void CloseAll(uint32_t waitMs) override;

  // One connection to the relay and its first answer; no link when none came.
  struct Attempt {
    std::unique_ptr<EnetTransport> link;
    std::optional<relay::RelayFrame> reply;
    std::string error;  // English, when there is no reply
  };

 private:
  using Clock = std::chrono::steady_clock;

  explicit RelayTransport(const RelayOptions& options);
  static EnetOptions LinkOptions(const RelayOptions& options);
  void StartKeepAlive();
  void Take(const TransportEvent& event);  // an event of the link
  void LinkLost();
  void TryAgain();  // starts a try in the background
  void CheckTry();  // takes a finished try

  RelayOptions options_;
  std::unique_ptr<EnetTransport> link_;  // null while the link is broken
  Clock::time_point lostAt_, triedAt_;
  std::future<Attempt> trying_;
  std::function<void()> wake_;  // SetWake's, handed to every link
};

}  // namespace net
