// The transport of a network match: reliable, ordered packets between this program and its
// peers, with connects and disconnects reported as events. ITransport is what the lockstep
// session needs; EnetTransport provides it over UDP with ENet, serviced on a thread of its own
// so that acknowledgements and keep-alives flow while the game is busy in an animation or a
// dialog. The transport knows nothing of the game or the wire format's meaning.
//
// Whatever comes from outside is bounded on the service thread, whether the caller reads or
// not: a connection that floods the incoming queue (or, of all together, has the most waiting
// when they pass their total) or sends an oversized packet is reported as kBroken and its queued
// packets are dropped; a listener drops a connection that sends nothing
// but keep-alives within greetingMs of its first datagram (half-open ones included), and either
// side one it closed or reported broken that is still there greetingMs later. Drops are said on
// `log`, at most a line a second.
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

struct EnetOptions {
  std::vector<uint8_t> keepAlive;  // sent to every peer after `keepAliveMs` of no other packet
  uint32_t keepAliveMs = 500;
  uint32_t peerTimeoutMs = 30000;  // ENet's own give-up time; the session's time-out is shorter
  uint32_t pingIntervalMs = 0;     // ENet pings a peer silent this long; 0: ENet's own 500 ms
  size_t maxPacketBytes = 1024;    // a larger packet breaks its connection
  // What one connection may have waiting for the caller. Keep-alives in a row wait as one, so
  // an honest peer stays far below while the caller is busy in a dialog.
  size_t maxQueuedPackets = 4096;
  size_t maxQueuedBytes = 256 * 1024;
  // What all connections together may have waiting, far below slots × maxQueuedBytes. Past it
  // the connection with the most waiting is broken: a flood's, as an honest peer read in step
  // stays small.
  size_t maxQueuedBytesTotal = 1024 * 1024;
  size_t slots = 32;           // Listen: connections at once, a guest and the strangers around
  uint32_t greetingMs = 2000;  // Listen: time a connection has to send more than keep-alives
  // Where drops are said; stderr if empty. Called on the service thread.
  std::function<void(const std::string&)> log;
  // Connect: what the peer's keep-alives look like, when they differ from ours (a relay
  // wraps them); several in a row wait as one, as ours do.
  std::vector<uint8_t> peerKeepAlive;
};

class EnetTransport : public ITransport {
 public:
  ~EnetTransport() override;

  // Listens on `bindAddress` ("" for every address of the machine) and `port` (0: one the
  // system picks). Null and `error` set when the port cannot be had.
  static std::unique_ptr<EnetTransport> Listen(const std::string& bindAddress, uint16_t port,
                                               const EnetOptions& options, std::string& error);
  // Connects to `address`:`port`, waiting up to `timeoutMs`. The one peer has id 1 and its
  // kConnected event is not reported.
  static std::unique_ptr<EnetTransport> Connect(const std::string& address, uint16_t port,
                                                uint32_t timeoutMs, const EnetOptions& options,
                                                std::string& error);

  uint16_t Port() const;  // the local port
  // From now on the keep-alive is `packet` (empty: none); for a link whose first packets
  // must be something else.
  void KeepAlive(std::vector<uint8_t> packet);

  bool Next(TransportEvent& out, uint32_t waitMs) override;
  void SetWake(std::function<void()> wake) override;
  void Send(PeerId peer, std::vector<uint8_t> packet) override;
  void Close(PeerId peer) override;
  void CloseAll(uint32_t waitMs) override;

 private:
  struct Impl;
  explicit EnetTransport(std::unique_ptr<Impl> impl);
  static std::unique_ptr<Impl> NewImpl(const EnetOptions& options, std::string& error);
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
