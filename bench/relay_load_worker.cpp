/*
 * Plays many match sides from one thread over one ENet host. A host side connects, opens a room
 * and passes its code through Deliver to the guest's worker, which then connects and joins. Once
 * playing, timers send the script's packets and OnData checks what arrives. Sides are added before
 * Start, which sizes the ENet host by them, and Run follows. Other workers reach in through the
 * mutex-guarded inbox, while run_ carries the signals and counters of the whole run.
 */
#include "relay_load_worker.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "relay/protocol/frames.h"
#include "wire/overloaded.h"

namespace relay_load {
namespace {

// 1 + 4 + 4 bytes. SendStored pads shorter packets to this size, and OnData rejects stored frames
// below it.
constexpr size_t kStampBytes = 9;  // the game's type byte, the sender's seq, its send time
constexpr int kMaxRedirects = 2;

// Lowest byte first, whatever the machine's own order, to match GetU32.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The send time travels as its low 32 bits (71 minutes, more than a run lasts).
int64_t SentAt(int64_t now, uint32_t stamp) {
  // Unsigned subtraction survives the wrap: if now's low bits are 100 and the stamp is 4294967290,
  // the age is 106 µs.
  return now - static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint32_t>(now) - stamp));
}

}  // namespace

Worker::Worker(int index, RunControl& run) : index_(index), run_(run) {}

Worker::~Worker() {
  if (host_) enet_host_destroy(host_);
}

// Only host sides are queued for opening; a guest waits for its code. guestSlot is the value
// AddGuest returned, so the guest is added first, and guestWorker must outlive the run.
void Worker::AddHost(uint64_t match, Worker* guestWorker, size_t guestSlot) {
  Side s;
  s.match = match;
  s.host = true;
  s.guestWorker = guestWorker;
  s.guestSlot = guestSlot;
  toOpen_.push_back(sides_.size());
  sides_.push_back(s);
}

// The slot stays valid because sides_ only grows.
size_t Worker::AddGuest(uint64_t match) {
  Side s;
  s.match = match;
  s.host = false;
  sides_.push_back(s);
  return sides_.size() - 1;
}

bool Worker::Start(std::string& error) {
  ENetAddress bind{};
  const std::string ip = "127.0.0." + std::to_string(10 + index_);
  enet_address_set_host_ip(&bind, ip.c_str());
  bind.port = 0;
  // Room for every side, and for the new peer a redirect takes before the old one is gone.
  const size_t slots = std::min<size_t>(sides_.size() + 64, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  // One channel, and zeros for no bandwidth limit either way.
  host_ = enet_host_create(&bind, slots, 1, 0, 0);
  if (!host_) {
    error = "cannot bind an ENet host to " + ip;
    return false;
  }
  // Thousands of peers a host: the kernel's default buffer would drop a burst.
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
  return true;
}

// Runs on the host side's worker thread, so it touches nothing but the inbox; this worker's Run
// connects the guest on a later pass.
void Worker::Deliver(size_t guestSlot, const relay::RoomCode& code) {
  std::lock_guard lock(inboxMutex_);
  inbox_.emplace_back(guestSlot, code);
}

void Worker::Connect(size_t s) {
  Side& side = sides_[s];
  ENetAddress to{};
  enet_address_set_host_ip(&to, run_.relayAddress.c_str());
  // side.port is set by a redirect; until then the base port is used.
  to.port = side.port ? side.port : run_.basePort;
  side.peer = enet_host_connect(host_, &to, 1, 0);
  if (!side.peer) {
    Fail(s);
    return;
  }
  // Stored as slot + 1 so that null can mean "no side"; Run skips events from such peers.
  side.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(s + 1));
  enet_peer_ping_interval(side.peer, run_.pingMs);
  side.state = State::kConnecting;
}

// Sent after every connect, including one that follows a redirect, so the request is made afresh
// on the new port.
void Worker::Ask(size_t s) {
  Side& side = sides_[s];
  relay::ClientFrame frame = relay::Open{};
  if (!side.host) frame = relay::Join{relay::kRelayProtocol, side.code, relay::Member::kGuest};
  SendFrame(side, relay::Encode(frame));
  side.state = State::kAsking;
}

void Worker::SendFrame(Side& side, const std::vector<uint8_t>& frame) {
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once the send succeeds; after a failure it is still ours to destroy.
  if (packet && enet_peer_send(side.peer, 0, packet) != 0) enet_packet_destroy(packet);
  flush_ = true;
  side.lastSentUs = NowUs();
}

void Worker::SendStored(size_t s, GamePacket type) {
  Side& side = sides_[s];
  relay::Data d;
  // Raised before use because OnData takes seq 0 for a heartbeat.
  d.seq = ++side.sentSeq;
  d.payload.assign(std::max(GamePacketBytes(type), kStampBytes), 0);
  d.payload[0] = static_cast<uint8_t>(type);
  PutU32(&d.payload[1], static_cast<uint32_t>(d.seq));
  PutU32(&d.payload[5], static_cast<uint32_t>(NowUs()));
  SendFrame(side, relay::Encode(relay::ClientFrame{std::move(d)}));
  ++tally_.storedSent;
}

// Common end for refusals, lost links and failed connects. The counters depend on the old state,
// so it changes last, and a second call counts nothing.
void Worker::Fail(size_t s) {
  Side& side = sides_[s];
  if (run_.leave) {
    // Leaving: the room's close and the disconnects are expected.
  } else if (side.state == State::kPlaying) {
    ++tally_.dropped;
  } else if (side.state != State::kFailed) {
    run_.failed.fetch_add(1);
    const size_t when = side.state == State::kConnecting ? 0
                        : side.state == State::kAsking   ? 1
                        : side.state == State::kWaiting  ? 2
                                                         : 3;
    ++tally_.failedWhile[when];
  }
  if (side.peer) {
    side.peer->data = nullptr;
    enet_peer_reset(side.peer);
    side.peer = nullptr;
  }
  side.state = State::kFailed;
}

// A guest gets here on Joined, a host on the guest's presence, so each has its own start time.
// Only the host counts, making run_.playing a number of matches.
void Worker::StartPlaying(size_t s) {
  Side& side = sides_[s];
  side.state = State::kPlaying;
  side.startUs = NowUs();
  if (side.host) run_.playing.fetch_add(1);
  timers_.push({side.startUs + run_.keepAliveUs, s, Due::kHeartbeat});
  Schedule(s);
}

// The side's next scheduled packet, on the script's timeline from its start.
void Worker::Schedule(size_t s) {
  const Side& side = sides_[s];
  const std::vector<Step>& steps = side.host ? run_.script->host : run_.script->guest;
  if (side.steps >= run_.maxSteps || steps.empty()) return;
  // With 10 steps in the script, side.steps = 23 gives pass 2 and entry 3, due two script lengths
  // plus that entry's offset after the start.
  const uint64_t pass = side.steps / steps.size();
  const Step& next = steps[side.steps % steps.size()];
  timers_.push({side.startUs + static_cast<int64_t>(pass) * run_.script->lengthUs + next.atUs, s,
                Due::kStep});
}

// A timer dropped by the state check is not renewed, which ends its chain. Due times are absolute,
// so a late pass sends all overdue steps at once.
void Worker::RunTimers(int64_t now) {
  while (!timers_.empty() && timers_.top().atUs <= now) {
    const Timer t = timers_.top();
    timers_.pop();
    Side& side = sides_[t.side];
    if (side.state != State::kPlaying || run_.stopSending) continue;
    if (t.what == Due::kHeartbeat) {
      // Due only once the side has sent nothing else for the whole interval.
      if (now - side.lastSentUs >= run_.keepAliveUs) {
        relay::Data d;
        d.payload = {static_cast<uint8_t>(GamePacket::kHeartbeat)};
        SendFrame(side, relay::Encode(relay::ClientFrame{std::move(d)}));
        ++tally_.heartbeatsSent;
      }
      // Counted from the last send: with a 5 s interval and a packet at 3 s, the timer fires
      // silently at 5 s and again at 8 s.
      timers_.push({side.lastSentUs + run_.keepAliveUs, t.side, Due::kHeartbeat});
      continue;
    }
    const std::vector<Step>& steps = side.host ? run_.script->host : run_.script->guest;
    SendStored(t.side, steps[side.steps % steps.size()].type);
    // Must precede Schedule, which picks the next entry from this count.
    ++side.steps;
    Schedule(t.side);
  }
}

// Each reply is accepted only in the state that awaits it; otherwise it goes to a fault counter.
void Worker::OnReceive(size_t s, const uint8_t* data, size_t size) {
  Side& side = sides_[s];
  relay::DecodedFrame<relay::RelayFrame> d = relay::DecodeRelay(data, size);
  if (!d.frame) {
    ++tally_.badFrames;
    return;
  }
  std::visit(wire::Overloaded{
                 [&](const relay::Opened& f) {
                   if (!side.host || side.state != State::kAsking) return void(++tally_.badFrames);
                   side.code = f.code;
                   side.state = State::kWaiting;
                   side.guestWorker->Deliver(side.guestSlot, f.code);
                 },
                 [&](const relay::Joined&) {
                   if (side.host || side.state != State::kAsking) return void(++tally_.badFrames);
                   StartPlaying(s);
                 },
                 [&](const relay::Resumed&) { ++tally_.badFrames; },
                 [&](const relay::Refused& f) {
                   if (!run_.leave)
                     ++tally_.refusals[static_cast<size_t>(f.why) % tally_.refusals.size()];
                   Fail(s);
                 },
                 [&](const relay::Presence& f) {
                   // The guest's arrival starts a waiting host; the same notice during play counts
                   // as unexpected.
                   if (side.host && side.state == State::kWaiting &&
                       f.who == relay::Member::kGuest &&
                       f.state == relay::Presence::State::kJoined) {
                     StartPlaying(s);
                   } else if (f.who != relay::Member::kSpectator && !run_.leave) {
                     ++tally_.unexpectedPresence;
                   }
                 },
                 [&](const relay::Redirect& f) {
                   if (side.state != State::kAsking || ++side.redirects > kMaxRedirects)
                     return Fail(s);
                   // Detached first, so nothing still arriving from the old peer is taken for this
                   // side once Connect gives it a new one.
                   side.peer->data = nullptr;
                   enet_peer_disconnect_now(side.peer, 0);
                   side.port = f.port;
                   Connect(s);
                 },
                 [&](const relay::Data& f) {
                   OnData(s, f.seq, f.index, f.from == relay::Member::kHost, f.payload);
                 },
             },
             *d.frame);
}

void Worker::OnData(size_t s, uint64_t seq, uint64_t index, bool fromHost,
                    const std::vector<uint8_t>& payload) {
  Side& side = sides_[s];
  const int64_t now = NowUs();
  // Data must come from the opposite role, and only during play.
  if (fromHost == side.host || side.state != State::kPlaying) {
    ++tally_.badFrames;
    return;
  }
  if (seq == 0) {
    if (index != 0 || payload.size() != 1) ++tally_.badFrames;
    ++tally_.heartbeatsReceived;
    return;
  }
  // The stamp repeats seq's low 32 bits, and index has to rise with every stored frame.
  if (payload.size() < kStampBytes || GetU32(&payload[1]) != static_cast<uint32_t>(seq) ||
      index <= side.lastIndex) {
    ++tally_.badFrames;
    return;
  }
  side.lastIndex = index;
  const int64_t sent = SentAt(now, GetU32(&payload[5]));
  if (seq < side.expected) {
    ++tally_.reordered;
    if (tally_.skipped > 0) --tally_.skipped;
    ++tally_.storedReceived;
    return;
  }
  // Expecting 5 and getting 7 adds 2 to skipped and moves expected to 8; a late 5 then counts as
  // reordered and takes one back.
  if (seq > side.expected) tally_.skipped += seq - side.expected;
  side.expected = seq + 1;
  ++tally_.storedReceived;
  if (sent >= run_.windowStartUs && sent < run_.windowEndUs) tally_.latency.Add(now - sent);
  // The game's host takes the guest's proposal into the stream at once.
  if (side.host && payload[0] == static_cast<uint8_t>(GamePacket::kProposal) && !run_.stopSending)
    SendStored(s, GamePacket::kStreamEvent);
}

// Resets ENet's running totals on the first pass inside the window and copies them on the first
// pass after it; the flags make each happen once.
void Worker::SnapshotBytes(int64_t now) {
  if (!windowOpen_ && now >= run_.windowStartUs) {
    windowOpen_ = true;
    host_->totalSentData = host_->totalReceivedData = 0;
    host_->totalSentPackets = host_->totalReceivedPackets = 0;
  }
  if (windowOpen_ && !windowClosed_ && now >= run_.windowEndUs) {
    windowClosed_ = true;
    tally_.bytesSent = host_->totalSentData;
    tally_.bytesReceived = host_->totalReceivedData;
    tally_.datagramsSent = host_->totalSentPackets;
    tally_.datagramsReceived = host_->totalReceivedPackets;
  }
}

void Worker::Leave() {
  left_ = true;
  for (Side& side : sides_) {
    if (!side.peer) continue;
    if (side.state == State::kPlaying || side.state == State::kWaiting)
      SendFrame(side, relay::Encode(relay::ClientFrame{relay::Leave{}}));
    // Unlike an immediate disconnect, this lets the queued Leave frame go out first.
    enet_peer_disconnect_later(side.peer, 0);
  }
}

void Worker::Run() {
  while (!run_.quit) {
    const int64_t now = NowUs();
    SnapshotBytes(now);
    if (run_.leave && !left_) Leave();
    if (!left_) {
      while (opened_ < toOpen_.size() && now >= nextOpenUs_) {
        Connect(toOpen_[opened_++]);
        // Limits catching up after a stall: with interval 1000, next 5000 and now 9000, three
        // rooms open instead of five.
        nextOpenUs_ = std::max(nextOpenUs_ + run_.openIntervalUs, now - run_.openIntervalUs);
      }
      std::vector<std::pair<size_t, relay::RoomCode>> arrived;
      {
        // Swapped out under the lock, so connecting does not hold up other workers.
        std::lock_guard lock(inboxMutex_);
        arrived.swap(inbox_);
      }
      for (auto& [slot, code] : arrived) {
        sides_[slot].code = code;
        Connect(slot);
      }
      RunTimers(now);
    }
    if (flush_) enet_host_flush(host_);
    flush_ = false;

    int64_t waitUs = 1000;
    // ENet waits in whole milliseconds, so a timer 400 µs away gives 0 and a plain poll. The 1 ms
    // cap keeps the inbox and the run's flags checked.
    if (!timers_.empty()) waitUs = std::clamp<int64_t>(timers_.top().atUs - NowUs(), 0, 1000);
    ENetEvent ev;
    int got = enet_host_service(host_, &ev, static_cast<enet_uint32>(waitUs / 1000));
    while (got > 0) {
      const size_t s = reinterpret_cast<uintptr_t>(ev.peer->data);
      if (s != 0) {
        switch (ev.type) {
          case ENET_EVENT_TYPE_CONNECT:
            if (!left_) Ask(s - 1);
            break;
          case ENET_EVENT_TYPE_RECEIVE:
            OnReceive(s - 1, ev.packet->data, ev.packet->dataLength);
            break;
          case ENET_EVENT_TYPE_DISCONNECT:
            // ENet has already reset this peer, so it is cleared before Fail, which would reset it
            // again.
            sides_[s - 1].peer = nullptr;
            ev.peer->data = nullptr;
            Fail(s - 1);
            break;
          case ENET_EVENT_TYPE_NONE:
            break;
        }
      }
      // Outside the slot check, so packets from detached peers are freed too.
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      got = enet_host_check_events(host_, &ev);
    }
    if (flush_) enet_host_flush(host_);
    flush_ = false;
    // Copies for other threads to read during the run, since tally_ is unsynchronized; relaxed
    // order suffices for independent counts.
    publishedSent.store(tally_.storedSent, std::memory_order_relaxed);
    publishedReceived.store(tally_.storedReceived, std::memory_order_relaxed);
  }
}

}  // namespace relay_load
