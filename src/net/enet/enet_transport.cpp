// EnetTransport: one ENet host serviced on its own thread. The caller's thread only queues
// commands and takes events, both under one mutex; every ENet call happens on the service
// thread (after the constructor), since ENet is not thread-safe. The thread sleeps in poll()
// on ENet's socket and on a wake-up pipe the caller writes to when it queues a command, so a
// packet leaves as soon as it is sent and is taken as soon as it arrives; with nothing coming,
// it sleeps until the next of its timers and ENet's (a resend, a ping, a keep-alive, a limit in
// time), not on a period.
#include "net/enet/enet_transport.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "enet_link/resend_bound.h"
#include "net/note_limiter.h"

namespace net {
namespace {

// The service thread's sleep, at most: a timer missed by SleepMs is late by no more.
constexpr int64_t kLongestSleepMs = 1000;
constexpr int64_t kResendCheckMs = 250;  // while a reliable command is not acknowledged
constexpr int64_t kBusyMs = 5;           // while ENet has more to send than it sent

bool InitEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

std::string AddressText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

PeerId IdOf(const ENetPeer* peer) {
  return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

struct EnetTransport::Impl {
  struct Command {
    enum class Kind { kSend, kClose, kCloseAll, kKeepAlive } kind;
    PeerId peer = 0;
    std::vector<uint8_t> data;
  };
  using Clock = std::chrono::steady_clock;
  // What one connection has waiting in `incoming`.
  struct Backlog {
    size_t packets = 0;
    size_t bytes = 0;
    bool tailIsKeepAlive = false;  // its last packet waiting is a keep-alive
  };
  // One of ENet's peer slots as the service thread watches it, from its first datagram.
  struct Slot {
    bool used = false;
    enet_uint32 connectID = 0;
    Clock::time_point since;
    bool greeted = false;  // it sent something other than a keep-alive
  };

  ENetHost* host = nullptr;
  EnetOptions options;
  bool listening = false;
  int wake[2] = {-1, -1};  // the caller writes a byte to [1] when it queues a command
  std::thread thread;
  std::atomic<bool> stop{false};

  std::mutex mutex;  // guards the five below
  std::condition_variable changed;
  std::deque<TransportEvent> incoming;
  std::map<PeerId, Backlog> backlog;
  size_t backlogBytes = 0;  // of every connection together
  std::deque<Command> outbox;
  size_t connected = 0;

  // The service thread's own.
  std::map<PeerId, ENetPeer*> peers;
  std::map<PeerId, Clock::time_point> lastSent;
  std::map<PeerId, Clock::time_point> closing;  // closed by this side, since: nothing more is
                                                // reported about them
  std::map<PeerId, Clock::time_point> broken;   // reported kBroken, since
  std::vector<Slot> slots;
  std::vector<std::pair<size_t, size_t>> oversized;  // seen by Inspect: slot, packet length
  PeerId nextId = 1;
  NoteLimiter notes{[this](const std::string& line) { Say(line); },
                    "more connections dropped or refused"};

  static thread_local Impl* servicing;  // whose ENet host the service thread is in

  ~Impl() {
    stop = true;
    Wake();
    if (thread.joinable()) thread.join();
    if (host) enet_host_destroy(host);
    for (int fd : wake) {
      if (fd >= 0) close(fd);
    }
  }

  bool OpenWakePipe() { return pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0; }
  void Wake() {
    if (wake[1] < 0) return;
    const char byte = 1;
    (void)!write(wake[1], &byte, 1);  // a full pipe is awake enough
  }

  // The host's limits, once it exists.
  void Limit() {
    host->maximumPacketSize = options.maxPacketBytes;
    // ENet's own buffer for packets that came out of order; a flood waits there too.
    host->maximumWaitingData = options.maxQueuedBytes;
    host->intercept = &Intercept;
    slots.assign(host->peerCount, {});
  }

  void Say(const std::string& line) const {
    if (options.log) {
      options.log(line);
    } else {
      std::fprintf(stderr, "branodol: %s\n", line.c_str());
    }
  }
  // A drop or a refusal: a stranger's flood must not flood the terminal too.
  void Note(const std::string& line) { notes.Note(line, MsOf(Clock::now())); }
  static uint64_t MsOf(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }

  Slot& SlotOf(const ENetPeer* peer, Clock::time_point now) {
    Slot& slot = slots[static_cast<size_t>(peer - host->peers)];
    if (!slot.used || slot.connectID != peer->connectID) slot = {true, peer->connectID, now, false};
    return slot;
  }

  void Adopt(ENetPeer* peer, PeerId id) {
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    enet_peer_timeout(peer, 0, options.peerTimeoutMs, options.peerTimeoutMs);
    if (options.pingIntervalMs != 0) enet_peer_ping_interval(peer, options.pingIntervalMs);
    peers[id] = peer;
    lastSent[id] = Clock::now();
    std::lock_guard lock(mutex);
    ++connected;
  }

  // SetWake's, called once a round of the service thread that queued something, outside the
  // mutex: the caller it wakes goes straight for that.
  std::mutex wakeMutex;
  std::function<void()> wakeCaller;
  bool queued = false;  // the service thread's: this round queued an event

  // Under the mutex: an event came for the caller.
  void Notify() {
    changed.notify_all();
    queued = true;
  }
  void WakeCaller() {
    if (!std::exchange(queued, false)) return;
    std::lock_guard lock(wakeMutex);
    if (wakeCaller) wakeCaller();
  }

  void Push(TransportEvent event) {
    std::lock_guard lock(mutex);
    incoming.push_back(std::move(event));
    Notify();
  }

  // Drops what `id` has waiting (under the mutex).
  void Forget(PeerId id) {
    std::erase_if(incoming, [id](const TransportEvent& e) {
      return e.peer == id && e.kind == TransportEvent::Kind::kReceived;
    });
    if (auto it = backlog.find(id); it != backlog.end()) {
      backlogBytes -= it->second.bytes;
      backlog.erase(it);
    }
  }

  // Queues a packet of `id`'s; false when that would take it past its limits.
  bool Deliver(PeerId id, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex);
    Backlog& b = backlog[id];
    const bool keepAlive = (!options.keepAlive.empty() && data == options.keepAlive) ||
                           (!options.peerKeepAlive.empty() && data == options.peerKeepAlive);
    if (keepAlive && b.tailIsKeepAlive) return true;  // one says as much as many
    if (b.packets >= options.maxQueuedPackets || data.size() > options.maxQueuedBytes - b.bytes) {
      Forget(id);
      return false;
    }
    ++b.packets;
    b.bytes += data.size();
    backlogBytes += data.size();
    b.tailIsKeepAlive = keepAlive;
    incoming.push_back({TransportEvent::Kind::kReceived, id, std::move(data), {}});
    Notify();
    return true;
  }

  // While all connections together have more waiting than they may, the one with the most (of
  // equals, the later comer) loses what it has: broken if it is still reported on, else its
  // packets merely dropped. An honest peer is read in step and stays small, so it is never the
  // one while a stranger floods.
  void Shed() {
    for (;;) {
      PeerId largest = 0;
      {
        std::lock_guard lock(mutex);
        if (backlogBytes <= options.maxQueuedBytesTotal) return;
        size_t most = 0;
        for (const auto& [id, b] : backlog) {
          if (b.bytes >= most) {
            most = b.bytes;
            largest = id;
          }
        }
        if (!peers.count(largest) || closing.count(largest) || broken.count(largest)) {
          Forget(largest);
          continue;
        }
      }
      Break(largest, "the most waiting when all connections had more than " +
                         std::to_string(options.maxQueuedBytesTotal) + " bytes not yet read");
    }
  }

  void Break(PeerId id, const std::string& why) {
    auto it = peers.find(id);
    if (it == peers.end() || closing.count(id) || broken.count(id)) return;
    broken[id] = Clock::now();
    Note("dropped the packets of " + AddressText(it->second->address) + ": " + why);
    std::lock_guard lock(mutex);
    Forget(id);
    incoming.push_back({TransportEvent::Kind::kBroken, id, {}, why});
    Notify();
  }

  // Ends a connection at once, without waiting for the peer to acknowledge.
  void Drop(PeerId id, const std::string& why) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Note("dropped " + AddressText(it->second->address) + ": " + why);
    const bool report = !closing.count(id) && !broken.count(id);
    enet_peer_disconnect_now(it->second, 0);
    it->second->data = nullptr;
    peers.erase(it);
    lastSent.erase(id);
    closing.erase(id);
    broken.erase(id);
    std::lock_guard lock(mutex);
    --connected;
    if (report) incoming.push_back({TransportEvent::Kind::kDisconnected, id, {}, {}});
    Notify();
  }

  void SendNow(PeerId id, const std::vector<uint8_t>& data) {
    auto it = peers.find(id);
    if (it == peers.end() || closing.count(id)) return;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
    lastSent[id] = Clock::now();
  }

  void CloseNow(PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end() || closing.count(id)) return;
    closing[id] = Clock::now();
    enet_peer_disconnect_later(it->second, 0);
  }

  void Handle(const ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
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
        if (id != 0 && !closing.count(id) && !broken.count(id)) {
          std::vector<uint8_t> data(ev.packet->data, ev.packet->data + ev.packet->dataLength);
          if (data != options.keepAlive) SlotOf(ev.peer, Clock::now()).greeted = true;
          if (!Deliver(id, std::move(data)))
            Break(id, "more than " + std::to_string(options.maxQueuedPackets) + " packets or " +
                          std::to_string(options.maxQueuedBytes) + " bytes not yet read");
          Shed();
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const PeerId id = IdOf(ev.peer);
        if (id == 0 || !peers.count(id)) break;
        const bool report = !closing.erase(id) && !broken.erase(id);
        peers.erase(id);
        lastSent.erase(id);
        ev.peer->data = nullptr;
        {
          std::lock_guard lock(mutex);
          --connected;
          changed.notify_all();
        }
        if (report) {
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

  // Every datagram, before ENet reads it: ENet drops a packet over its limit without a word and
  // the peer resends it for ever, so the channel would stall until the time-out; seen here,
  // the connection is reported broken at once. A connect with no slot free is noted too.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    if (servicing && servicing->host == host) servicing->Inspect();
    return 0;  // ENet handles the datagram as ever
  }

  void Inspect() {
    const uint8_t* data = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (size < 2) return;
    const unsigned word = static_cast<unsigned>(data[0]) << 8 | data[1];
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return;  // no compressor: ENet drops it
    const size_t index =
        word & ~unsigned(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (index == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
      for (size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) return;
      }
      Note("refused a connection from " + AddressText(host->receivedAddress) + ": all " +
           std::to_string(host->peerCount) + " places are taken");
      return;
    }
    if (index >= host->peerCount) return;
    const ENetPeer& peer = host->peers[index];
    if (peer.address.host != host->receivedAddress.host ||
        peer.address.port != host->receivedAddress.port)
      return;
    size_t pos = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    while (pos + sizeof(ENetProtocolCommandHeader) <= size) {
      const uint8_t number = data[pos] & ENET_PROTOCOL_COMMAND_MASK;
      if (number >= ENET_PROTOCOL_COMMAND_COUNT) return;
      const size_t length = enet_protocol_command_size(number);
      if (length == 0 || size - pos < length) return;
      ENetProtocol command;
      std::memcpy(&command, data + pos, length);
      pos += length;
      size_t payload = 0, packet = 0;
      switch (number) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
          payload = packet = ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
          payload = packet = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
          payload = packet = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
          payload = ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
          packet = ENET_NET_TO_HOST_32(command.sendFragment.totalLength);
          break;
        default:
          break;
      }
      if (packet > options.maxPacketBytes) {
        oversized.emplace_back(index, packet);
        return;
      }
      if (size - pos < payload) return;
      pos += payload;
    }
  }

  // The limits in time: a connection that never says anything, or never finishes closing or
  // being broken, gives its slot back after greetingMs.
  void Enforce(Clock::time_point now) {
    const auto limit = std::chrono::milliseconds(options.greetingMs);
    const std::string seconds = std::to_string((options.greetingMs + 500) / 1000) + " s";
    for (size_t i = 0; i < host->peerCount; ++i) {
      ENetPeer* peer = &host->peers[i];
      if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
        slots[i] = {};
        continue;
      }
      const Slot& slot = SlotOf(peer, now);
      const PeerId id = IdOf(peer);
      if (id == 0) {
        // Still in ENet's own handshake: a spoofed address never finishes it.
        if (listening && now - slot.since >= limit) {
          Note("dropped a half-open connection from " + AddressText(peer->address));
          enet_peer_reset(peer);
          slots[i] = {};
        }
      } else if (auto c = closing.find(id); c != closing.end()) {
        if (now - c->second >= limit) Drop(id, "it did not acknowledge its end");
      } else if (auto b = broken.find(id); b != broken.end()) {
        if (now - b->second >= limit) Drop(id, "it broke the limits");
      } else if (listening && !slot.greeted && now - slot.since >= limit) {
        Drop(id, "it said nothing within " + seconds);
      }
    }
  }

  // How long the service thread may sleep when nothing arrives: until the first of ENet's
  // timers (a resend of what is not acknowledged, a ping of a silent peer) and ours (a
  // keep-alive, a limit in time, a held note) is due; -1 (for ever) when nothing is.
  int SleepMs(Clock::time_point now) const {
    int64_t ms = kLongestSleepMs;
    const auto until = [&ms](int64_t dueMs) { ms = std::min(ms, std::max<int64_t>(dueMs, 0)); };
    const auto since = [now](Clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
    };
    const enet_uint32 enetNow = enet_time_get();
    const auto enetUntil = [&](enet_uint32 due) {
      until(ENET_TIME_LESS(enetNow, due) ? ENET_TIME_DIFFERENCE(due, enetNow) : 0);
    };
    bool anyPeer = false;
    for (size_t i = 0; i < host->peerCount; ++i) {
      const ENetPeer& peer = host->peers[i];
      if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
      anyPeer = true;
      if (!enet_list_empty(&peer.sentReliableCommands)) {
        enetUntil(peer.nextTimeout);
        until(kResendCheckMs);  // BoundResends shortens the waits of commands lost again
      }
      if (!enet_list_empty(&peer.outgoingCommands) || !enet_list_empty(&peer.acknowledgements))
        until(kBusyMs);  // more than one datagram could hold, or held back by ENet's window
      if (peer.state == ENET_PEER_STATE_CONNECTED)
        enetUntil(peer.lastReceiveTime + peer.pingInterval);
      // The limits of Enforce.
      const Slot& slot = slots[i];
      const PeerId id = IdOf(&peer);
      const int64_t limit = options.greetingMs;
      if (auto c = closing.find(id); id != 0 && c != closing.end()) {
        until(limit - since(c->second));
      } else if (auto b = broken.find(id); id != 0 && b != broken.end()) {
        until(limit - since(b->second));
      } else if (listening && slot.used && (id == 0 || !slot.greeted)) {
        until(limit - since(slot.since));
      } else if (!slot.used || slot.connectID != peer.connectID) {
        until(kBusyMs);  // not yet seen by Enforce: its clock starts on the next round
      }
    }
    if (!options.keepAlive.empty()) {
      for (const auto& [id, sent] : lastSent) until(options.keepAliveMs - since(sent));
    }
    if (const std::optional<uint64_t> note = notes.NextFlushMs()) {
      until(static_cast<int64_t>(*note) - static_cast<int64_t>(MsOf(now)));
    } else if (!anyPeer) {
      return -1;  // a listener nobody has reached yet: only a datagram or a command wakes it
    }
    return static_cast<int>(ms);
  }

  void Run() {
    servicing = this;
    while (!stop) {
      pollfd fds[2] = {{static_cast<int>(host->socket), POLLIN, 0}, {wake[0], POLLIN, 0}};
      poll(fds, 2, SleepMs(Clock::now()));
      char drain[64];
      while (read(wake[0], drain, sizeof drain) > 0) {
      }
      std::deque<Command> commands;
      {
        std::lock_guard lock(mutex);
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
          case Command::Kind::kKeepAlive:
            options.keepAlive = c.data;
            break;
        }
      }
      const Clock::time_point now = Clock::now();
      if (!options.keepAlive.empty()) {
        for (const auto& [id, peer] : peers) {
          if (now - lastSent[id] >= std::chrono::milliseconds(options.keepAliveMs))
            SendNow(id, options.keepAlive);
        }
      }
      // A lost packet goes again within seconds, however often it was lost before.
      for (const auto& [id, peer] : peers) enet_link::BoundResends(*peer);
      // Sends what was queued and takes what came.
      ENetEvent ev;
      int got = enet_host_service(host, &ev, 0);
      while (got > 0) {
        Handle(ev);
        got = enet_host_check_events(host, &ev);
      }
      for (const auto& [index, length] : oversized) {
        if (const PeerId id = IdOf(&host->peers[index]); id != 0)
          Break(id, "a packet of " + std::to_string(length) + " bytes, more than " +
                        std::to_string(options.maxPacketBytes));
      }
      oversized.clear();
      Enforce(Clock::now());
      notes.Flush(MsOf(Clock::now()));
      WakeCaller();
    }
  }

  void Start() {
    thread = std::thread([this] { Run(); });
  }

  void Queue(Command command) {
    {
      std::lock_guard lock(mutex);
      outbox.push_back(std::move(command));
    }
    Wake();
  }
};

thread_local EnetTransport::Impl* EnetTransport::Impl::servicing = nullptr;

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
  errno = 0;
  // More places than one guest needs, so that strangers (and their half-open connects) leave
  // room for the real one, and a second guest can be told why it is refused.
  impl->host = enet_host_create(&address, options.slots, 1, 0, 0);
  if (!impl->host) {
    const int err = errno;
    error = "cannot listen on port " + std::to_string(port) + ": " +
            (err == EADDRINUSE ? std::string("the port is already in use")
                               : std::string(err ? std::strerror(err) : "unknown error"));
    return nullptr;
  }
  impl->Limit();
  impl->listening = true;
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
  impl->Limit();
  ENetPeer* peer = enet_host_connect(impl->host, &to, 1, 0);
  if (!peer) {
    error = "cannot connect to " + where;
    return nullptr;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    // In short slices: ENet resends the connect only between calls, and a host whose places
    // are all taken by strangers answers only a later one.
    ENetEvent ev;
    const int got =
        enet_host_service(impl->host, &ev, static_cast<enet_uint32>(std::min<long long>(left, 20)));
    if (got < 0) break;
    if (got > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) {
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

bool EnetTransport::Next(TransportEvent& out, uint32_t waitMs) {
  std::unique_lock lock(impl_->mutex);
  if (!impl_->changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                               [&] { return !impl_->incoming.empty(); }))
    return false;
  out = std::move(impl_->incoming.front());
  impl_->incoming.pop_front();
  if (out.kind == TransportEvent::Kind::kReceived) {
    impl_->backlogBytes -= out.data.size();
    auto it = impl_->backlog.find(out.peer);
    if (it != impl_->backlog.end() && --it->second.packets == 0) {
      impl_->backlog.erase(it);
    } else if (it != impl_->backlog.end()) {
      it->second.bytes -= out.data.size();
    }
  }
  return true;
}

void EnetTransport::SetWake(std::function<void()> wake) {
  std::lock_guard lock(impl_->wakeMutex);
  impl_->wakeCaller = std::move(wake);
}

void EnetTransport::Send(PeerId peer, std::vector<uint8_t> packet) {
  impl_->Queue({Impl::Command::Kind::kSend, peer, std::move(packet)});
}

void EnetTransport::KeepAlive(std::vector<uint8_t> packet) {
  impl_->Queue({Impl::Command::Kind::kKeepAlive, 0, std::move(packet)});
}

void EnetTransport::Close(PeerId peer) {
  impl_->Queue({Impl::Command::Kind::kClose, peer, {}});
}

void EnetTransport::CloseAll(uint32_t waitMs) {
  impl_->Queue({Impl::Command::Kind::kCloseAll, 0, {}});
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                          [&] { return impl_->connected == 0; });
}

}  // namespace net
