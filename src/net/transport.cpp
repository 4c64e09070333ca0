// EnetTransport: one ENet host serviced on its own thread. The caller's thread only queues
// commands and takes events, both under one mutex; every ENet call happens on the service
// thread (after the constructor), since ENet is not thread-safe. The thread sleeps in poll()
// on ENet's socket and on a wake-up pipe the caller writes to when it queues a command, so a
// packet leaves as soon as it is sent and is taken as soon as it arrives.
#include "net/transport.h"

#include <enet/enet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace net {
namespace {

// The static runs enet_initialize once, even with several threads calling, and keeps the result: a
// failed start is not tried again.
bool InitEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

std::string AddressText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

// The id itself is stored in ENet's user pointer, which is not an address here. Null reads as 0,
// meaning no adopted peer, which is why ids start at 1.
PeerId IdOf(const ENetPeer* peer) {
  return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

// Listen and Connect fill this in before Start launches the thread; from then on the host and the
// peer maps belong to that thread, and callers go through the queues under the mutex.
struct EnetTransport::Impl {
  struct Command {
    enum class Kind { kSend, kClose, kCloseAll } kind;
    PeerId peer = 0;
    std::vector<uint8_t> data;
  };
  using Clock = std::chrono::steady_clock;

  ENetHost* host = nullptr;
  EnetOptions options;
  int wake[2] = {-1, -1};  // the caller writes a byte to [1] when it queues a command
  std::thread thread;
  std::atomic<bool> stop{false};

  std::mutex mutex;  // guards the three below
  std::condition_variable changed;
  std::deque<TransportEvent> incoming;
  std::deque<Command> outbox;
  // Counts adopted peers, including those being closed, until ENet reports them gone. CloseAll
  // waits on it because `peers` may not be read from the caller's thread.
  size_t connected = 0;

  // The service thread's own.
  std::map<PeerId, ENetPeer*> peers;
  std::map<PeerId, Clock::time_point> lastSent;
  std::set<PeerId> closing;  // closed by this side: nothing more is reported about them
  PeerId nextId = 1;

  // The order matters: stop is set before the wake-up so the loop sees it, and the thread is
  // joined before the host and pipe it uses go away. It also cleans up a half-built Impl, with no
  // thread, a null host or descriptors of -1. Commands still queued may be lost.
  ~Impl() {
    stop = true;
    Wake();
    if (thread.joinable()) thread.join();
    if (host) enet_host_destroy(host);
    for (int fd : wake) {
      if (fd >= 0) close(fd);
    }
  }

  // Both ends are non-blocking: Run reads until the pipe is empty, and Wake must not hold up the
  // caller.
  bool OpenWakePipe() { return pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0; }
  void Wake() {
    if (wake[1] < 0) return;
    const char byte = 1;
    (void)!write(wake[1], &byte, 1);  // a full pipe is awake enough
  }

  // Runs on the connecting thread before Start, and on the service thread afterwards.
  void Adopt(ENetPeer* peer, PeerId id) {
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    // The 0 leaves ENet's resend limit at its default. With equal minimum and maximum, the time
    // without an acknowledgement alone decides when a peer is given up.
    enet_peer_timeout(peer, 0, options.peerTimeoutMs, options.peerTimeoutMs);
    peers[id] = peer;
    lastSent[id] = Clock::now();
    std::lock_guard lock(mutex);
    ++connected;
  }

  void Push(TransportEvent event) {
    std::lock_guard lock(mutex);
    incoming.push_back(std::move(event));
    changed.notify_all();
  }

  void SendNow(PeerId id, const std::vector<uint8_t>& data) {
    auto it = peers.find(id);
    // A command can outlive its peer, which may have gone while the command was queued; its packet
    // is then dropped silently.
    if (it == peers.end() || closing.count(id)) return;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds; otherwise it must be freed here.
    if (packet && enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
    lastSent[id] = Clock::now();
  }

  // Packets already queued for the peer go out before the disconnect. The peer stays in `peers`
  // until ENet's disconnect event, so Run may call this while iterating over that map.
  void CloseNow(PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end() || closing.count(id)) return;
    closing.insert(id);
    enet_peer_disconnect_later(it->second, 0);
  }

  void Handle(const ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // Ids count up rather than being reused, so a late command for a departed peer does not
        // reach a newer one.
        const PeerId id = nextId++;
        Adopt(ev.peer, id);
        TransportEvent out;
        out.kind = TransportEvent::Kind::kConnected;
        out.peer = id;
        out.address = AddressText(ev.peer->address);
        Push(std::move(out));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const PeerId id = IdOf(ev.peer);
        // Packets from a peer this side is closing are dropped, but each received packet is freed
        // below either way.
        if (id != 0 && !closing.count(id)) {
          TransportEvent out;
          out.kind = TransportEvent::Kind::kReceived;
          out.peer = id;
          out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
          Push(std::move(out));
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const PeerId id = IdOf(ev.peer);
        if (id == 0 || !peers.count(id)) break;
        // A close asked for here gives no kDisconnected event, yet `connected` still falls, which
        // is what CloseAll waits for.
        const bool ours = closing.erase(id) > 0;
        peers.erase(id);
        lastSent.erase(id);
        ev.peer->data = nullptr;
        {
          // The lock must end with this block, since Push below takes the same non-recursive
          // mutex.
          std::lock_guard lock(mutex);
          --connected;
          changed.notify_all();
        }
        if (!ours) {
          TransportEvent out;
          out.kind = TransportEvent::Kind::kDisconnected;
          out.peer = id;
          Push(std::move(out));
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }

  // Each turn waits, empties the pipe, carries out queued commands, adds keep-alives that are due
  // and then lets ENet send and receive, so a command's packet leaves in the turn that takes it.
  void Run() {
    while (!stop) {
      // ENet's timers (resends, pings, time-outs) need a call now and then even when nothing
      // arrives; 5 ms is far below any of them.
      pollfd fds[2] = {{static_cast<int>(host->socket), POLLIN, 0}, {wake[0], POLLIN, 0}};
      poll(fds, 2, 5);
      char drain[64];
      // Emptied before the outbox is taken: a command queued after the swap leaves its byte in the
      // pipe and ends the next poll at once. The other way round, its byte could be eaten and the
      // command left waiting for the poll's time-out.
      while (read(wake[0], drain, sizeof drain) > 0) {
      }
      std::deque<Command> commands;
      {
        std::lock_guard lock(mutex);
        // The swap keeps the lock short and the commands in order.
        commands.swap(outbox);
      }
      for (const Command& c : commands) {
        switch (c.kind) {
          case Command::Kind::kSend:
            SendNow(c.peer, c.data);
            break;
          case Command::Kind::kClose:
            CloseNow(c.peer);
            break;
          case Command::Kind::kCloseAll:
            for (const auto& [id, peer] : peers) CloseNow(id);
            break;
        }
      }
      const Clock::time_point now = Clock::now();
      if (!options.keepAlive.empty()) {
        for (const auto& [id, peer] : peers) {
          // Any send restarts the interval: with keepAliveMs at 1000, a packet sent 400 ms ago
          // puts the keep-alive off for another 600.
          if (now - lastSent[id] >= std::chrono::milliseconds(options.keepAliveMs))
            SendNow(id, options.keepAlive);
        }
      }
      // Sends what was queued and takes what came.
      ENetEvent ev;
      // This call does the socket work and returns at most one event; enet_host_check_events then
      // hands out the others already waiting. An error just ends the turn.
      int got = enet_host_service(host, &ev, 0);
      while (got > 0) {
        Handle(ev);
        got = enet_host_check_events(host, &ev);
      }
    }
  }

  void Start() {
    thread = std::thread([this] { Run(); });
  }

  // The command is queued before the byte is written, so the woken thread finds it.
  void Queue(Command command) {
    {
      std::lock_guard lock(mutex);
      outbox.push_back(std::move(command));
    }
    Wake();
  }
};

EnetTransport::EnetTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// What Listen and Connect share before their ENet host: the library and the wake-up pipe.
std::unique_ptr<EnetTransport::Impl> EnetTransport::NewImpl(const EnetOptions& options,
                                                            std::string& error) {
  if (!InitEnet()) {
    error = "cannot start the network library";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  if (!impl->OpenWakePipe()) {
    error = "cannot start the network thread";
    return nullptr;
  }
  return impl;
}
EnetTransport::~EnetTransport() = default;

std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& bindAddress, uint16_t port,
                                                     const EnetOptions& options,
                                                     std::string& error) {
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    error = "cannot listen on " + bindAddress + ": not an IPv4 address";
    return nullptr;
  }
  auto impl = NewImpl(options, error);
  if (!impl) return nullptr;
  // Cleared so that a failure which sets no errno reads as "unknown error" and not as some older
  // error.
  errno = 0;
  // A few connections at once, so a second guest or a stray client can be told why it is
  // refused instead of being ignored.
  impl->host = enet_host_create(&address, 4, 1, 0, 0);
  if (!impl->host) {
    const int err = errno;
    error = "cannot listen on port " + std::to_string(port) + ": " +
            (err == EADDRINUSE ? std::string("the port is already in use")
                               : std::string(err ? std::strerror(err) : "unknown error"));
    return nullptr;
  }
  impl->host->maximumPacketSize = options.maxPacketBytes;
  impl->Start();
  return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address, uint16_t port,
                                                      uint32_t timeoutMs,
                                                      const EnetOptions& options,
                                                      std::string& error) {
  const std::string where = address + ":" + std::to_string(port);
  ENetAddress to{};
  to.port = port;
  // Looking up a name can block, and that time is not part of timeoutMs, as the deadline is set
  // later.
  if (address.empty() || enet_address_set_host(&to, address.c_str()) != 0) {
    error = "cannot find the address " + address;
    return nullptr;
  }
  auto impl = NewImpl(options, error);
  if (!impl) return nullptr;
  impl->host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!impl->host) {
    error = "cannot open a network socket";
    return nullptr;
  }
  impl->host->maximumPacketSize = options.maxPacketBytes;
  ENetPeer* peer = enet_host_connect(impl->host, &to, 1, 0);
  if (!peer) {
    error = "cannot connect to " + where;
    return nullptr;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Driven on the caller's thread, as the service thread does not run yet. The time left is worked
  // out again after each event, and the test for 0 or less keeps a negative value from being cast
  // to a huge wait.
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    ENetEvent ev;
    const int got = enet_host_service(impl->host, &ev, static_cast<enet_uint32>(left));
    if (got < 0) break;
    if (got > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) {
      // The remote side becomes peer 1. No kConnected event is queued; the returned transport is
      // the news.
      impl->Adopt(ev.peer, impl->nextId++);
      impl->Start();
      return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
    }
    if (got > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
    if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
  error = "nobody answers at " + where + " (no game is hosted there, or a firewall is in the way)";
  return nullptr;
}

uint16_t EnetTransport::Port() const {
  return impl_->host->address.port;
}

// The predicate is tested before sleeping, so an event already queued returns at once and a waitMs
// of 0 is a plain look.
bool EnetTransport::Next(TransportEvent& out, uint32_t waitMs) {
  std::unique_lock lock(impl_->mutex);
  if (!impl_->changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                               [&] { return !impl_->incoming.empty(); }))
    return false;
  out = std::move(impl_->incoming.front());
  impl_->incoming.pop_front();
  return true;
}

void EnetTransport::Send(PeerId peer, std::vector<uint8_t> packet) {
  impl_->Queue({Impl::Command::Kind::kSend, peer, std::move(packet)});
}

void EnetTransport::Close(PeerId peer) {
  impl_->Queue({Impl::Command::Kind::kClose, peer, {}});
}

// Returns once each peer is gone or waitMs has passed, whichever is first. With no peers it
// returns at once; peers that have not answered by then are left to the destructor.
void EnetTransport::CloseAll(uint32_t waitMs) {
  impl_->Queue({Impl::Command::Kind::kCloseAll, 0, {}});
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                          [&] { return impl_->connected == 0; });
}

}  // namespace net
