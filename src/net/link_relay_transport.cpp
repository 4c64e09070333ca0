/*
 * Carries a match over a relay link without threads, moving between a live link, a dropped one and
 * a try at a new one. Next hands out the room's events and, when there are none, calls Pump, which
 * does the work of the current phase; IdleMs tells a resting caller when that work is next due.
 * The room decides what frames mean and calls back into SendOnLink to send, so phase_ and link_
 * must be right before the room is called.
 */
#include "net/link_relay_transport.h"

#include <algorithm>
#include <utility>

namespace net {
namespace {

// How often a caller at rest looks in while a try is on its way, in case nothing wakes it.
constexpr uint32_t kTryLookMs = 10;

// A time already past gives 0, and a very distant one is capped instead of wrapping round.
uint32_t Until(uint64_t due, uint64_t now) {
  return static_cast<uint32_t>(std::min<uint64_t>(due > now ? due - now : 0, UINT32_MAX));
}

}  // namespace

LinkRelayTransport::LinkRelayTransport(const LinkRelayOptions& options) : options_(options) {}

LinkRelayTransport::~LinkRelayTransport() {
  if (link_) link_->Close();
}

uint64_t LinkRelayTransport::Now() const {
  return NowMs(options_);
}

std::unique_ptr<LinkRelayTransport> LinkRelayTransport::Open(const LinkRelayOptions& options,
                                                             RelayFailure& failure) {
  std::unique_ptr<LinkRelayTransport> t(new LinkRelayTransport(options));
  RelayLinkAttempt attempt(t->options_, FirstRequest(options), options.connectMs, {});
  while (attempt.Step() == RelayLinkAttempt::Status::kWaiting)
    attempt.Wait(std::max<uint32_t>(attempt.DueMs(), 1));
  if (attempt.Step() == RelayLinkAttempt::Status::kFailed) {
    failure.detail = attempt.Error();
    return nullptr;
  }
  t->link_ = attempt.TakeLink();
  t->lastSent_ = t->Now();
  LinkRelayTransport* self = t.get();
  // Both callbacks hold a bare pointer to the transport. It stays valid when the unique_ptr is
  // returned, as the object itself does not move.
  RelayRoom::Link link{[self](std::vector<uint8_t> frame) { self->SendOnLink(std::move(frame)); },
                       [self] { self->link_->Close(); }};
  t->room_ = RelayRoom::Accept(t->options_, std::move(link), attempt.Answer(), failure);
  if (!t->room_) return nullptr;  // the link closes with it
  return t;
}

void LinkRelayTransport::SendOnLink(std::vector<uint8_t> frame) {
  // Frames offered while the link is down are dropped here; the room keeps what must be sent again
  // after a resume.
  if (phase_ != Phase::kLive || !link_) return;
  link_->Send(std::move(frame));
  lastSent_ = Now();
}

bool LinkRelayTransport::Next(TransportEvent& out, uint32_t waitMs) {
  const uint64_t deadline = Now() + waitMs;
  for (;;) {
    if (room_->Pop(out)) return true;
    Pump();
    if (room_->Pop(out)) return true;
    const uint64_t now = Now();
    if (now >= deadline) return false;
    // At least 1 ms, so a timer already due does not turn the loop into a spin. With waitMs 0 the
    // function has returned before this, after one Pump.
    const uint32_t wait = std::max<uint32_t>(std::min(Until(deadline, now), IdleMs()), 1);
    if (trying_) {
      trying_->Wait(wait);
    } else if (link_) {
      link_->Wait(wait);
    }
  }
}

void LinkRelayTransport::Pump() {
  room_->KeepSeat();
  if (room_->Ended()) return;
  switch (phase_) {
    case Phase::kLive:
      PumpLive();
      return;
    case Phase::kTrying:
      PumpTry();
      return;
    case Phase::kDown:
      PumpDown();
      return;
  }
}

void LinkRelayTransport::PumpLive() {
  const bool open = link_->GetState() == IFrameLink::State::kOpen;
  if (open && Now() - lastSent_ >= kRelayKeepAliveMs) {
    if (std::vector<uint8_t> keepAlive = room_->KeepAlive(); !keepAlive.empty())
      SendOnLink(std::move(keepAlive));
  }
  // Frames are taken as the events they make are: what waits, waits on the link.
  std::vector<uint8_t> frame;
  while (!room_->HasEvents()) {
    if (!link_->Take(frame)) {
      // A closed link counts as lost once it has no frame left to take, so what arrived before the
      // close still reaches the room.
      if (!open) {
        phase_ = Phase::kDown;
        lostAt_ = Now();
        // With no earlier try on record, PumpDown starts one at the next Pump without waiting for
        // retryMs.
        triedAt_.reset();
        room_->LinkLost();
      }
      return;
    }
    room_->Take(frame.data(), frame.size());
    if (room_->Ended()) return;
  }
}

void LinkRelayTransport::PumpDown() {
  const uint64_t now = Now();
  if (!link_ || now - lostAt_ >= options_.rejoinMs) {  // no link: none can be had
    room_->GiveUp();
    return;
  }
  if (triedAt_ && now - *triedAt_ < options_.retryMs) return;
  // retryMs runs from the start of one try to the start of the next, not from its failure.
  triedAt_ = now;
  // A try gets half the time left, up to connectMs: with 3000 ms left and a connectMs of 5000 it
  // gets 1500.
  const uint64_t left = options_.rejoinMs - (now - lostAt_);
  const uint32_t connectMs =
      static_cast<uint32_t>(std::clamp<uint64_t>(left / 2, 1, options_.connectMs));
  trying_ = std::make_unique<RelayLinkAttempt>(options_, room_->ResumeRequest(), connectMs, wake_);
  phase_ = Phase::kTrying;
  PumpTry();
}

void LinkRelayTransport::PumpTry() {
  const RelayLinkAttempt::Status status = trying_->Step();
  if (status == RelayLinkAttempt::Status::kWaiting) return;
  // Taken from a failed try too, since Next needs a link to sleep on while the phase is kDown. A
  // null one makes PumpDown give up.
  link_ = trying_->TakeLink();
  if (status == RelayLinkAttempt::Status::kFailed) {
    trying_.reset();
    phase_ = Phase::kDown;  // the next try starts when its time comes
    return;
  }
  const relay::RelayFrame answer = trying_->Answer();
  trying_.reset();
  // Set before the room takes the answer, because SendOnLink would drop the frames it sends again
  // in any other phase.
  phase_ = Phase::kLive;
  lastSent_ = Now();
  room_->TakeResumeAnswer(answer);
  // lostAt_ is left alone, so a resume that did not succeed still counts against the same
  // rejoinMs.
  if (!room_->LinkUp()) {
    phase_ = Phase::kDown;
    link_->Close();
  }
}

uint32_t LinkRelayTransport::IdleMs() const {
  if (room_->Ended()) return kNoTimer;
  const uint64_t now = Now();
  switch (phase_) {
    case Phase::kLive: {
      const uint32_t seat = room_->SeatDueMs();
      if (room_->KeepAlive().empty()) return seat;
      return std::min(seat, Until(lastSent_ + kRelayKeepAliveMs, now));
    }
    case Phase::kTrying:
      return std::min(trying_->DueMs(), kTryLookMs);
    case Phase::kDown: {
      const uint64_t retry = triedAt_ ? *triedAt_ + options_.retryMs : now;
      // Whichever comes first, the next try or the moment to give up.
      return std::min(Until(retry, now), Until(lostAt_ + options_.rejoinMs, now));
    }
  }
  return kNoTimer;
}

void LinkRelayTransport::CloseAll(uint32_t waitMs) {
  (void)waitMs;
  if (room_->Leave()) link_->Close();
}

void LinkRelayTransport::SetWake(std::function<void()> wake) {
  // Kept as well as handed on, so that the links of later tries get it too.
  wake_ = std::move(wake);
  if (link_) link_->SetWake(wake_);
}

}  // namespace net
