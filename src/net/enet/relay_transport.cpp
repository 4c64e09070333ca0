// RelayTransport: the link's repair around the room's side. The tries at the relay run off the
// game's thread (each one blocks for seconds); the game's thread takes their outcome when it
// asks for the next event.
#include "net/enet/relay_transport.h"

#include <algorithm>
#include <thread>

namespace net {
namespace {

// How often a caller at rest looks in while the link is broken: Next's own wait for a try.
constexpr uint32_t kRetryLookMs = 10;

// Connects to the relay at `port`, sends `request` and waits for the answer, following the
// relay's redirects to its other ports.
RelayTransport::Attempt Try(const RelayOptions& options, const EnetOptions& link,
                            const relay::ClientFrame& request) {
  RelayTransport::Attempt attempt;
  uint16_t port = options.port;
  for (size_t redirects = 0;;) {
    attempt.link =
        EnetTransport::Connect(options.address, port, options.connectMs, link, attempt.error);
    if (!attempt.link) {
      attempt.error = "no relay server answers at " + options.address + ":" + std::to_string(port);
      return attempt;
    }
    attempt.link->Send(1, relay::Encode(request));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connectMs);
    std::optional<relay::RelayFrame> reply;
    TransportEvent ev;
    while (!reply && std::chrono::steady_clock::now() < deadline) {
      if (!attempt.link->Next(ev, 20)) continue;
      if (ev.kind == TransportEvent::Kind::kDisconnected ||
          ev.kind == TransportEvent::Kind::kBroken)
        break;
      if (ev.kind != TransportEvent::Kind::kReceived) continue;
      relay::DecodedFrame<relay::RelayFrame> d = relay::DecodeRelay(ev.data.data(), ev.data.size());
      if (!d.frame) {
        attempt.error = "the relay server sent a malformed frame: " + d.error;
        attempt.link.reset();
        return attempt;
      }
      reply = std::move(d.frame);
    }
    if (!reply) {
      attempt.error = "the relay server at " + options.address + " did not answer";
      attempt.link.reset();
      return attempt;
    }
    if (const auto* redirect = std::get_if<relay::Redirect>(&*reply)) {
      if (++redirects > kMaxRelayRedirects || redirect->port == 0) {
        attempt.error = "the relay server sent this program from port to port";
        attempt.link.reset();
        return attempt;
      }
      port = redirect->port;
      continue;
    }
    attempt.reply = std::move(reply);
    return attempt;
  }
}

}  // namespace

RelayTransport::RelayTransport(const RelayOptions& options) : options_(options) {}

RelayTransport::~RelayTransport() {
  if (trying_.valid()) trying_.wait();  // a try holds nothing of this one but its options
}

EnetOptions RelayTransport::LinkOptions(const RelayOptions& options) {
  EnetOptions link;
  link.peerTimeoutMs = options.linkTimeoutMs;
  link.maxPacketBytes = relay::kMaxFrameBytes;
  link.peerKeepAlive = PeerKeepAlive(options);
  // A late spectator or a place taken back gets the whole room at once: as much as the relay
  // keeps of one, with room to spare, may wait while the game catches up.
  link.maxQueuedPackets = 3 * kMaxStoredFrames;
  link.maxQueuedBytes = 4 * kMaxStoredBytes;
  link.maxQueuedBytesTotal = link.maxQueuedBytes;
  // The relay itself says when a member's link drops, so the keep-alives need not be frequent:
  // the opponent still hears one within 2 s of silence (its stall shows after 6), and this
  // side's link to the relay carries something to acknowledge at least as often, which is what
  // shows it dead. ENet pings only when even those stop coming.
  link.keepAliveMs = kRelayKeepAliveMs;
  link.pingIntervalMs = kRelayKeepAliveMs + 500;
  return link;
}

std::unique_ptr<RelayTransport> RelayTransport::Open(const RelayOptions& options,
                                                     RelayFailure& failure) {
  Attempt attempt = Try(options, LinkOptions(options), FirstRequest(options));
  if (!attempt.reply) {
    failure.detail = attempt.error;
    return nullptr;
  }
  std::unique_ptr<RelayTransport> t(new RelayTransport(options));
  RelayTransport* self = t.get();
  RelayRoom::Link link{[self](std::vector<uint8_t> frame) {
                         if (self->link_) self->link_->Send(1, std::move(frame));
                       },
                       [self] {
                         if (self->link_) self->link_->CloseAll(0);
                       }};
  t->link_ = std::move(attempt.link);
  t->room_ = RelayRoom::Accept(options, std::move(link), *attempt.reply, failure);
  if (!t->room_) return nullptr;
  t->StartKeepAlive();
  return t;
}

// Only once the relay has answered: before, a keep-alive would be a request out of turn.
void RelayTransport::StartKeepAlive() {
  if (options_.as == relay::Member::kSpectator) return;
  link_->KeepAlive(room_->KeepAlive());
}

bool RelayTransport::Next(TransportEvent& out, uint32_t waitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (room_->Pop(out)) return true;
    if (trying_.valid()) CheckTry();
    room_->KeepSeat();
    if (!link_ && !room_->Ended() && !trying_.valid() &&
        Clock::now() - triedAt_ >= std::chrono::milliseconds(options_.retryMs))
      TryAgain();
    if (room_->HasEvents()) continue;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    TransportEvent ev;
    if (link_) {
      if (link_->Next(ev, static_cast<uint32_t>(std::max<long long>(left, 0)))) {
        Take(ev);
        continue;
      }
    } else if (left > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
    }
    if (Clock::now() >= deadline && !room_->HasEvents()) return false;
  }
}

void RelayTransport::SetWake(std::function<void()> wake) {
  wake_ = std::move(wake);
  if (link_) link_->SetWake(wake_);
}

uint32_t RelayTransport::IdleMs() const {
  // While the link is broken, Next tries again and takes what a try brought on its own turns.
  if (room_->Ended()) return kNoTimer;
  if (!link_ || trying_.valid()) return kRetryLookMs;
  return room_->SeatDueMs();
}

void RelayTransport::Take(const TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::kReceived:
      room_->Take(event.data.data(), event.data.size());
      return;
    case TransportEvent::Kind::kDisconnected:
    case TransportEvent::Kind::kBroken:
      if (!room_->Ended()) LinkLost();
      return;
    case TransportEvent::Kind::kConnected:
    case TransportEvent::Kind::kAway:
    case TransportEvent::Kind::kBack:
      return;
  }
}

void RelayTransport::CloseAll(uint32_t waitMs) {
  if (room_->Leave()) link_->CloseAll(waitMs);
}

void RelayTransport::LinkLost() {
  link_.reset();
  lostAt_ = Clock::now();
  triedAt_ = {};
  room_->LinkLost();
}

void RelayTransport::TryAgain() {
  const auto spent = Clock::now() - lostAt_;
  const auto total = std::chrono::milliseconds(options_.rejoinMs);
  if (spent >= total) {
    room_->GiveUp();
    return;
  }
  triedAt_ = Clock::now();
  RelayOptions once = options_;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(total - spent).count();
  once.connectMs = static_cast<uint32_t>(std::clamp<long long>(left / 2, 1, options_.connectMs));
  const relay::ClientFrame resume = room_->ResumeRequest();
  trying_ = std::async(std::launch::async,
                       [once, resume] { return Try(once, LinkOptions(once), resume); });
}

void RelayTransport::CheckTry() {
  if (trying_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Attempt attempt = trying_.get();
  if (!attempt.reply) return;  // the next try starts when its time comes
  link_ = std::move(attempt.link);
  link_->SetWake(wake_);
  room_->TakeResumeAnswer(*attempt.reply);
  if (room_->LinkUp()) {
    StartKeepAlive();
  } else {
    link_.reset();
  }
}

}  // namespace net
