// The transport of a network match: reliable, ordered packets between this program and its
// peers, with connects and disconnects reported as events. ITransport is what the lockstep
// session needs; the ENet transports (net/enet) and the relay over a frame link provide it.
// The transport knows nothing of the game or the wire format's meaning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

using PeerId = uint32_t;

struct TransportEvent {
  // kBroken: the peer broke the transport's limits; nothing more is reported about it, and
  // unless the caller closes it (a refusal may be sent first) it is dropped after greetingMs.
  // kAway, kBack: a transport through a relay lost the peer's link (its own or the peer's)
  // and holds its place for a while; kBack when it is there again with nothing lost. A peer
  // away for too long is kDisconnected.
  enum class Kind { kConnected, kReceived, kDisconnected, kBroken, kAway, kBack };
  // Why a kDisconnected came from the relay rather than from the peer.
  enum class Reason { kNone, kRelayRestarted, kRelayUnreachable, kRoomClosed };
  Kind kind = Kind::kReceived;
  PeerId peer = 0;
  std::vector<uint8_t> data;      // kReceived: one packet
  std::string address;            // kConnected: the peer's "IP:PORT"; kBroken: why, in English
  Reason reason = Reason::kNone;  // kDisconnected; with a reason the peer may be 0 (everyone)
};

class ITransport {
 public:
  virtual ~ITransport() = default;
  // The next event, waiting up to `waitMs` for one. False when none came.
  virtual bool Next(TransportEvent& out, uint32_t waitMs) = 0;
  virtual void Send(PeerId peer, std::vector<uint8_t> packet) = 0;
  // Closes the connection once what was sent to it is delivered. No event follows for it.
  virtual void Close(PeerId peer) = 0;
  // Closes every connection and waits up to `waitMs` for the peers to acknowledge, so that a
  // program about to end tells its peer at once rather than by a time-out.
  virtual void CloseAll(uint32_t waitMs) = 0;
  // Called whenever an event comes for Next, on whatever thread it comes (the service
  // thread's), so that the caller can sleep on something else meanwhile (its window) and be
  // woken. It must be quick and safe from any thread; empty: no call.
  virtual void SetWake(std::function<void()> wake) { (void)wake; }
  // How long from now Next must be called even when no event comes (the transport's own timers
  // run on the caller's thread); kNoTimer when it need not be.
  static constexpr uint32_t kNoTimer = UINT32_MAX;
  virtual uint32_t IdleMs() const { return kNoTimer; }
  // Through a relay: the room's code as shown ("K7R-4MX"), and how many spectators watch.
  virtual std::string Room() const { return {}; }
  virtual uint32_t Spectators() const { return 0; }
};

}  // namespace net
