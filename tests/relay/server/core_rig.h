// A shard's core without sockets: a virtual clock, and an outbox that keeps what the core sends
// each connection and which connections it closed. Several rigs may share one Shared, as the
// shards of one relay do.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "relay/protocol/frames.h"
#include "relay/server/shard_core.h"
#include "relay/server/shared.h"

namespace relay {

class CoreRig {
 public:
  explicit CoreRig(const Limits& limits = {}, int shards = 1);
  // Another shard of the same relay.
  CoreRig(CoreRig& first, int index);

  PeerId Connect(const std::string& address = "192.0.2.1");
  void Send(PeerId peer, const ClientFrame& frame);
  void SendBytes(PeerId peer, const std::vector<uint8_t>& bytes);
  void Drop(PeerId peer) { core_->Disconnected(peer); }  // the link timed out
  void Advance(Millis ms);                               // and ticks every 200 ms

  std::vector<RelayFrame> Take(PeerId peer);  // what it was sent since the last Take
  bool Closed(PeerId peer) const { return closed_.count(peer) > 0; }
  // The last frame `peer` was sent, if it is a T; Take()s everything.
  template <typename T>
  std::optional<T> Last(PeerId peer) {
    std::vector<RelayFrame> got = Take(peer);
    if (got.empty() || !std::holds_alternative<T>(got.back())) return std::nullopt;
    return std::get<T>(got.back());
  }
  std::optional<Refusal> RefusalOf(PeerId peer);  // the last frame as a refusal

  // A room opened from a new connection; its host's Opened.
  Opened Open(PeerId& host, const std::string& address = "192.0.2.1");
  // A new connection joined to `code` as `as`; its Joined (empty if refused).
  std::optional<Joined> Join(PeerId& peer, const RoomCode& code, Member as,
                             const std::string& address = "192.0.2.2");
  void Store(PeerId peer, uint64_t seq, std::vector<uint8_t> payload = {1, 2, 3});

  Shared& shared() { return *shared_; }
  ShardCore& core() { return *core_; }
  std::vector<std::string> logLines;

 private:
  Millis now_ = 1000000;
  Millis* clock_ = &now_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<ShardCore> core_;
  std::map<PeerId, std::vector<RelayFrame>> sent_;
  std::set<PeerId> closed_;
  PeerId* next_ = &nextOwn_;
  PeerId nextOwn_ = 1;
};

}  // namespace relay
