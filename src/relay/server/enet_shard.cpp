#include "relay/server/enet_shard.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <unordered_map>

#include "enet_link/resend_bound.h"
#include "relay/server/shard_core.h"
#include "relay/server/stream_links.h"

namespace relay {
namespace {

// ENet's own default would let one peer hold 32 MiB of half-received packets; a frame larger
// than this never reaches the core, and a little larger ones are refused there.
constexpr size_t kMaxEnetPacket = 16 * 1024;
constexpr size_t kMaxWaitingData = 64 * 1024;
constexpr Millis kTickMs = 200;
// A member's link counts as lost after this long with nothing acknowledged. Ten seconds: a slow
// link losing a packet in ten each way still acknowledges something every second or two (with
// ENet's waits bounded), while a cut one is told to the others well within 20 s.
constexpr enet_uint32 kPeerTimeoutMs = 10000;
// Services a wake-up may call while datagrams keep waiting (each reads up to 256 of them).
constexpr int kRoundsPerServe = 8;
// ENet pings a peer it has heard nothing from for this long (its own default is 500 ms). A
// player's keep-alives (every 2 s of silence) and acknowledgements already come more often, and
// whatever the relay sends a peer already shows a dead link; the pings are for the quiet ones
// only. Every ping is two datagrams more a peer.
constexpr enet_uint32 kPingMs = 2500;
// ENet's own 256 KiB hold about 300 small datagrams: a few milliseconds of a busy shard, less
// than a thread may wait for a core. Whatever the kernel lets us have, up to this.
constexpr int kSocketBuffer = 8 << 20;

// As root the kernel's cap (net.core.rmem_max) does not apply; otherwise it quietly does.
void GrowBuffers(ENetSocket socket) {
  const int size = kSocketBuffer;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
    enet_socket_set_option(socket, ENET_SOCKOPT_RCVBUF, size);
  if (setsockopt(socket, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
    enet_socket_set_option(socket, ENET_SOCKOPT_SNDBUF, size);
}

// Whether a datagram waits in the socket.
bool Waiting(ENetSocket socket) {
  pollfd fd{static_cast<int>(socket), POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

bool InitEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

std::string IpOf(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return ip;
}

}  // namespace

struct EnetShard::Impl {
  ENetHost* host = nullptr;
  std::unordered_map<PeerId, ENetPeer*> peers;
  PeerId next = 1;
  std::unique_ptr<ShardCore> core;

  void Handle(ENetEvent& ev);
  ~Impl() {
    core.reset();
    if (host) enet_host_destroy(host);
  }
  ENetPeer* PeerOf(PeerId id) {
    auto it = peers.find(id);
    return it == peers.end() ? nullptr : it->second;
  }
};

EnetShard::EnetShard(Shared& shared, int index) : shared_(shared), impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  Outbox outbox{[this, &impl](PeerId id, const RelayFrame& frame) {
                  if (IsStreamPeer(id)) {
                    if (!links_) return;
                    if (const auto* redirect = std::get_if<Redirect>(&frame))
                      return links_->Redirect(id, redirect->port);
                    return links_->Send(id, Encode(frame));
                  }
                  ENetPeer* peer = impl.PeerOf(id);
                  if (!peer) return;
                  const std::vector<uint8_t> bytes = Encode(frame);
                  ENetPacket* packet =
                      enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
                  if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
                },
                [this, &impl](PeerId id) {
                  if (IsStreamPeer(id)) {
                    if (links_) links_->Close(id);
                    return;
                  }
                  if (ENetPeer* peer = impl.PeerOf(id)) enet_peer_disconnect_later(peer, 0);
                }};
  impl.core = std::make_unique<ShardCore>(index, shared, SteadyMillis, std::move(outbox));
}

EnetShard::~EnetShard() = default;

int EnetShard::Socket() const {
  return impl_->host ? static_cast<int>(impl_->host->socket) : -1;
}

bool EnetShard::Bind(const std::string& bind, uint16_t port, std::string& error) {
  if (!InitEnet()) {
    error = "cannot start ENet";
    return false;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!bind.empty() && enet_address_set_host_ip(&address, bind.c_str()) != 0) {
    error = "not an IPv4 address: " + bind;
    return false;
  }
  // A few slots beyond the limit, so that a connection past it still hears kServerFull.
  const size_t slots =
      std::min<size_t>(shared_.limits.peersPerShard + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  impl_->host = enet_host_create(&address, slots, 1, 0, 0);
  if (!impl_->host) {
    error = "cannot open UDP port " + std::to_string(port) + (bind.empty() ? "" : " on " + bind) +
            " (taken?)";
    return false;
  }
  impl_->host->maximumPacketSize = kMaxEnetPacket;
  impl_->host->maximumWaitingData = kMaxWaitingData;
  GrowBuffers(impl_->host->socket);
  ENetAddress bound{};
  enet_socket_get_address(impl_->host->socket, &bound);
  port_ = bound.port;
  return true;
}

void EnetShard::Serve() {
  Impl& impl = *impl_;
  // Sends what is queued and reads up to 256 datagrams. ENet stops reading at the first
  // connection made or ended, though, so the port every client comes to first would read a
  // connection or two a wake-up and fall behind, its socket dropping the rooms' datagrams
  // while connections come and go. So it reads on while the socket has more, a few rounds at
  // most: whatever is left then waits for the loop's next poll, so that the other shards get
  // their turn.
  for (StreamEvent& event : inbox_.Take()) {
    switch (event.kind) {
      case StreamEvent::Kind::kConnected:
        impl.core->Connected(event.peer, event.address);
        break;
      case StreamEvent::Kind::kReceived:
        impl.core->Received(event.peer, event.bytes.data(), event.bytes.size());
        break;
      case StreamEvent::Kind::kDisconnected:
        impl.core->Disconnected(event.peer);
        break;
    }
  }
  ENetEvent ev;
  for (int round = 0; round < kRoundsPerServe; ++round) {
    for (int got = enet_host_service(impl.host, &ev, 0); got > 0;
         got = enet_host_check_events(impl.host, &ev))
      impl.Handle(ev);
    if (!Waiting(impl.host->socket)) break;
  }
  // The answers and acknowledgements: every service or flush walks all the host's peers, so
  // one service a round and one flush a wake-up.
  enet_host_flush(impl.host);
}

void EnetShard::Tick(Millis now) {
  if (now - lastTick_ < kTickMs) return;
  for (auto& [id, peer] : impl_->peers) enet_link::BoundResends(*peer);
  impl_->core->Tick();
  lastTick_ = now;
}

void EnetShard::Impl::Handle(ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      const PeerId id = next++;
      ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      enet_peer_ping_interval(ev.peer, kPingMs);
      peers[id] = ev.peer;
      // Minimum as maximum: only silence ends a link, never ENet's count of tries alone.
      enet_peer_timeout(ev.peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
      core->Connected(id, IpOf(ev.peer->address));
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
      if (id != 0) core->Received(id, ev.packet->data, ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
      ev.peer->data = nullptr;
      if (id != 0) {
        core->Disconnected(id);
        peers.erase(id);
      }
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

}  // namespace relay
