// EnetTransport: the transport of a network match over UDP with ENet, serviced on a thread of
// its own so that acknowledgements and keep-alives flow while the game is busy in an animation
// or a dialog.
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

#include "net/transport.h"

namespace net {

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
