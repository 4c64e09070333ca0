// The relay's decisions for one shard, without sockets: which connection is in which room,
// what each frame means, whom it goes to, and every limit. The shard's network loop
// (relay/server/enet_shard.h) feeds it connections, packets and disconnections and carries out
// what it asks through the outbox; tests feed it directly, with a virtual clock. Not
// thread-safe: one shard's thread owns it (the state it shares with other shards is safe).
//
// Every refusal is one Refused frame, then the connection is closed; the core ignores
// whatever a closing connection still sends, and forgets it at Disconnected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "relay/protocol/frames.h"
#include "relay/server/clock.h"
#include "relay/server/room.h"
#include "relay/server/shared.h"
#include "relay/server/token_bucket.h"

namespace relay {

struct Outbox {
  std::function<void(PeerId, const RelayFrame&)> send;
  std::function<void(PeerId)> close;  // disconnect once what was sent has left
};

class ShardCore {
 public:
  ShardCore(int index, Shared& shared, Clock clock, Outbox outbox);
  ~ShardCore();

  void Connected(PeerId peer, const std::string& address);  // address: the IP, no port
  void Received(PeerId peer, const uint8_t* data, size_t size);
  void Disconnected(PeerId peer);  // the link is gone (timed out, closed by either side)
  void Tick();                     // expiries; call a few times a second

  size_t Connections() const { return connections_.size(); }
  size_t Rooms() const { return rooms_.size(); }

 private:
  struct Connection {
    std::string address;
    TokenBucket rate;
    Millis since = 0;
    std::optional<RoomCode> room;  // set once the connection holds a place
    bool closing = false;
  };

  void OnOpen(PeerId peer, Connection& c, const Open& open);
  void OnJoin(PeerId peer, Connection& c, const Join& join);
  void OnResume(PeerId peer, Connection& c, const Resume& resume);
  void OnData(PeerId peer, Connection& c, const Data& data);
  void OnLeave(PeerId peer, Connection& c);
  void OnDismiss(PeerId peer, Connection& c);
  // The room `code` lives here; otherwise the request was answered (refused or redirected).
  Room* Lookup(PeerId peer, Connection& c, const RoomCode& code);

  void Send(PeerId peer, const RelayFrame& frame) { outbox_.send(peer, frame); }
  void Refuse(PeerId peer, Refusal why, uint32_t retryAfterS = 0);
  void CloseQuietly(PeerId peer);
  void Bind(PeerId peer, Room& room, Place& place);
  void Detach(Room& room, Place& place);  // the member's link is gone: away
  void Gone(Room& room, Member role, uint64_t token);
  void CloseRoom(Room& room, Refusal why, const std::string& reason);
  void Tell(Room& room, const Presence& presence, PeerId except = 0);
  void TellOpponent(Room& room, PeerId peer, Member role);  // to a player that resumed
  void SendLog(Room& room, PeerId peer, Member to, uint64_t after);
  Room* RoomOf(const Connection& c);

  const int index_;
  Shared& shared_;
  Clock clock_;
  Outbox outbox_;
  // Looked up for every packet, hence hashed.
  struct CodeHash {
    size_t operator()(const RoomCode& code) const {
      return std::hash<std::string>{}(code.Canonical());
    }
  };
  std::unordered_map<PeerId, Connection> connections_;
  std::unordered_map<RoomCode, std::unique_ptr<Room>, CodeHash> rooms_;
  size_t open_ = 0;  // connections not closing
};

}  // namespace relay
