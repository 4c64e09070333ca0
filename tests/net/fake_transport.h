// A transport in memory for the session's tests: what one side sends, the other receives at
// once; a test can also play a stranger by putting raw events in. Every packet sent is kept.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/codec.h"
#include "net/transport.h"

namespace net {

class FakeTransport : public ITransport {
 public:
  // What this side sends to `peer` arrives at `other` as coming from `asPeer`.
  void Link(PeerId peer, FakeTransport* other, PeerId asPeer) { links_[peer] = {other, asPeer}; }

  void Arrive(TransportEvent event) { incoming_.push_back(std::move(event)); }
  void Arrive(PeerId peer, const WireMessage& m) { Arrive(peer, Encode(m)); }
  void Arrive(PeerId peer, std::vector<uint8_t> bytes) {
    Arrive({TransportEvent::Kind::kReceived, peer, std::move(bytes), {}});
  }

  bool Next(TransportEvent& out, uint32_t) override {
    if (incoming_.empty()) return false;
    out = std::move(incoming_.front());
    incoming_.pop_front();
    return true;
  }
  void Send(PeerId peer, std::vector<uint8_t> packet) override {
    if (closed_.count(peer)) return;
    sent_[peer].push_back(packet);
    auto it = links_.find(peer);
    if (it != links_.end()) it->second.other->Arrive(it->second.asPeer, std::move(packet));
  }
  void Close(PeerId peer) override { closed_.insert(peer); }
  uint32_t Spectators() const override { return spectators; }
  uint32_t spectators = 0;  // how many watch, as a relay would say
  void CloseAll(uint32_t) override {
    for (const auto& [peer, link] : links_) closed_.insert(peer);
  }

  bool IsClosed(PeerId peer) const { return closed_.count(peer) > 0; }
  // The messages sent to `peer`, decoded.
  std::vector<WireMessage> SentTo(PeerId peer) const {
    std::vector<WireMessage> out;
    auto it = sent_.find(peer);
    if (it == sent_.end()) return out;
    for (const auto& bytes : it->second) out.push_back(*Decode(bytes.data(), bytes.size()).message);
    return out;
  }
  // Why `peer` was refused; empty when it was not.
  std::string RefusalSentTo(PeerId peer) const {
    for (const WireMessage& m : SentTo(peer)) {
      if (const auto* r = std::get_if<Refuse>(&m)) return r->reason;
    }
    return {};
  }

 private:
  struct Target {
    FakeTransport* other;
    PeerId asPeer;
  };
  std::deque<TransportEvent> incoming_;
  std::map<PeerId, Target> links_;
  std::map<PeerId, std::vector<std::vector<uint8_t>>> sent_;
  std::set<PeerId> closed_;
};

}  // namespace net
