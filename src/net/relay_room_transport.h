// RelayRoomTransport: what the transports through a relay share above their links: the room
// (relay_room.h) they own, what it tells of itself, and the packets and closes that go to it.
// A transport derived from it sets room_ once the relay has answered, and never leaves it null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/relay_room.h"
#include "net/transport.h"

namespace net {

class RelayRoomTransport : public ITransport {
 public:
  // The peers as a spectator's transport names them.
  static constexpr PeerId kHostPeer = RelayRoom::kHostPeer;
  static constexpr PeerId kGuestPeer = RelayRoom::kGuestPeer;

  const relay::RoomCode& Code() const { return room_->Code(); }
  std::string Room() const override { return room_->Code().Display(); }
  uint32_t Spectators() const override { return room_->Spectators(); }
  // Why the room ended for this side, once it has (kNone while it goes on).
  TransportEvent::Reason EndReason() const { return room_->EndReason(); }
  // A place taken back: how many of this side's own frames come back first, and as which peer.
  uint64_t Held() const { return room_->Held(); }
  PeerId Self() const { return room_->Self(); }

  // Host: to its guest; guest: to the host (peer 1). A spectator's packets are dropped.
  void Send(PeerId peer, std::vector<uint8_t> packet) override {
    room_->Send(peer, std::move(packet));
  }
  // Host: lets its guest go (the relay frees its place for another); guest: leaves the room.
  void Close(PeerId peer) override { room_->Close(peer); }

 protected:
  std::unique_ptr<RelayRoom> room_;
};

}  // namespace net
