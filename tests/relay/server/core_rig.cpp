/*
 * Drives one ShardCore by hand: client frames go in as encoded bytes, and the outbox callbacks
 * file the answers under each peer. Open and Join connect a new peer, send its first frame and
 * read the reply through Take, which empties that peer's list. A rig built from another points
 * into it for the clock and the peer counter, so the first rig must outlive the rest.
 */
#include "core_rig.h"

#include <gtest/gtest.h>

namespace relay {

CoreRig::CoreRig(const Limits& limits, int shards)
    : shared_(std::make_shared<Shared>(
          limits, shards, 77, [this](const std::string& line) { logLines.push_back(line); })) {
  for (int i = 0; i < shards; ++i) shared_->ports[static_cast<size_t>(i)] = uint16_t(5000 + i);
  // The callbacks capture this rig's address, so it must stay where it was built.
  core_ = std::make_unique<ShardCore>(
      0, *shared_, [this] { return *clock_; },
      Outbox{[this](PeerId p, const RelayFrame& f) { sent_[p].push_back(f); },
             [this](PeerId p) { closed_.insert(p); }});
}

// Answers and closings are kept per rig, but log lines all land in the first one, whose logger
// Shared holds.
CoreRig::CoreRig(CoreRig& first, int index)
    : clock_(first.clock_), shared_(first.shared_), next_(first.next_) {
  core_ = std::make_unique<ShardCore>(
      index, *shared_, [this] { return *clock_; },
      Outbox{[this](PeerId p, const RelayFrame& f) { sent_[p].push_back(f); },
             [this](PeerId p) { closed_.insert(p); }});
}

PeerId CoreRig::Connect(const std::string& address) {
  const PeerId peer = (*next_)++;
  core_->Connected(peer, address);
  return peer;
}

void CoreRig::Send(PeerId peer, const ClientFrame& frame) {
  SendBytes(peer, Encode(frame));
}

void CoreRig::SendBytes(PeerId peer, const std::vector<uint8_t>& bytes) {
  core_->Received(peer, bytes.data(), bytes.size());
}

void CoreRig::Advance(Millis ms) {
  // Advance(500) ticks three times, after 200, 400 and 500 ms. Only this rig's core ticks, though
  // the clock moves for every rig sharing it.
  for (Millis left = ms; left > 0; left -= 200) {
    *clock_ += std::min<Millis>(left, 200);
    core_->Tick();
  }
}

std::vector<RelayFrame> CoreRig::Take(PeerId peer) {
  std::vector<RelayFrame> got = std::move(sent_[peer]);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  sent_[peer].clear();
  return got;
}

std::optional<Refusal> CoreRig::RefusalOf(PeerId peer) {
  if (auto refused = Last<Refused>(peer)) return refused->why;
  return std::nullopt;
}

Opened CoreRig::Open(PeerId& host, const std::string& address) {
  host = Connect(address);
  Send(host, relay::Open{});
  std::optional<Opened> opened = Last<Opened>(host);
  EXPECT_TRUE(opened) << "the room did not open";
  // EXPECT does not stop the test, so a failed open still needs a value to return.
  return opened.value_or(Opened{});
}

std::optional<Joined> CoreRig::Join(PeerId& peer, const RoomCode& code, Member as,
                                    const std::string& address) {
  peer = Connect(address);
  Send(peer, relay::Join{kRelayProtocol, code, as});
  std::vector<RelayFrame> got = Take(peer);
  // Looks at the first frame, not the last, because more may follow a Joined.
  if (got.empty() || !std::holds_alternative<Joined>(got.front())) {
    // Puts the answer back so that RefusalOf can still read it.
    sent_[peer] = std::move(got);
    return std::nullopt;
  }
  Joined joined = std::get<Joined>(got.front());
  got.erase(got.begin());
  sent_[peer] = std::move(got);  // a spectator's log stays to be read
  return joined;
}

void CoreRig::Store(PeerId peer, uint64_t seq, std::vector<uint8_t> payload) {
  Send(peer, Data{seq, 0, Member::kHost, std::move(payload)});
}

}  // namespace relay
