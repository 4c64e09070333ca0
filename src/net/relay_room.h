// RelayRoom: this side's place in a relay's room, whatever carries the frames to the relay. It
// turns the relay's frames into the events of a transport, numbers and keeps every packet but
// the game's keep-alive until the relay has it, and says what a new link must ask and send
// again to resume the place. The transports through a relay (the ENet one, the one over a frame
// link) own one each and only look after their link: they hand over what the link brings and
// say when it breaks and when a new one answers.
//
// Single-threaded: the owner calls it on its own thread, and `send` and `close` are called
// from inside those calls. A player's place is kept in a seat record (seat_record.h) while the
// link is up, on the steady clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/relay_options.h"
#include "net/transport.h"
#include "relay/protocol/frames.h"

namespace net {

// Many thousands of players share a relay, and every keep-alive costs it datagrams.
inline constexpr uint32_t kRelayKeepAliveMs = 2000;
inline constexpr size_t kMaxRelayRedirects = 2;
// What this side keeps for resending: as much as the relay keeps of a whole room.
inline constexpr size_t kMaxStoredFrames = 65536;
inline constexpr size_t kMaxStoredBytes = 1 << 20;

// The relay's refusal in English, for the terminal.
std::string RefusalDetail(const relay::Refused& refused);
// The request a first link opens with: open, join, or take back a held seat.
relay::ClientFrame FirstRequest(const RelayOptions& options);
// The opponent's keep-alive as the relay forwards it; empty for a spectator.
std::vector<uint8_t> PeerKeepAlive(const RelayOptions& options);

class RelayRoom {
 public:
  // The peers as a spectator's transport names them.
  static constexpr PeerId kHostPeer = 1;
  static constexpr PeerId kGuestPeer = 2;

  struct Link {
    std::function<void(std::vector<uint8_t>)> send;  // one frame on the live link
    std::function<void()> close;                     // the room ended: the link may go
  };

  // `reply` is the relay's answer to FirstRequest(options). Null with `failure` set when it is
  // not this side's room. The link counts as up.
  static std::unique_ptr<RelayRoom> Accept(const RelayOptions& options, Link link,
                                           const relay::RelayFrame& reply, RelayFailure& failure);

  // A frame from the live link.
  void Take(const uint8_t* data, size_t size);
  // The live link broke: packets wait, and the opponent is away until a new link resumes.
  void LinkLost();
  bool LinkUp() const { return linkUp_; }
  // The request a new link opens with.
  relay::ClientFrame ResumeRequest() const;
  // The relay's answer on a new link, which is now the live one: resumed, what the relay lacks
  // goes again; refused, the room ends.
  void TakeResumeAnswer(const relay::RelayFrame& reply);
  // No new link could be had for rejoinMs.
  void GiveUp();
  // The frame the live link sends when it has sent nothing for kRelayKeepAliveMs; empty for a
  // spectator.
  std::vector<uint8_t> KeepAlive() const;

  bool Pop(TransportEvent& out);
  bool HasEvents() const { return !events_.empty(); }
  void Send(PeerId peer, std::vector<uint8_t> packet);
  void Close(PeerId peer);
  // Ends this side's part: true when the link is up and has been told (its owner closes it).
  bool Leave();
  // Writes the seat record when it is due; how long until it is due again.
  void KeepSeat();
  uint32_t SeatDueMs() const;

  bool Ended() const { return ended_; }
  TransportEvent::Reason EndReason() const { return endReason_; }
  const relay::RoomCode& Code() const { return code_; }
  uint32_t Spectators() const { return spectators_; }
  uint64_t Held() const { return held_; }
  PeerId Self() const { return options_.as == relay::Member::kHost ? kHostPeer : kGuestPeer; }

 private:
  struct Stored {
    uint64_t seq;
    std::vector<uint8_t> packet;
  };
  using Clock = std::chrono::steady_clock;

  RelayRoom(const RelayOptions& options, Link link);
  PeerId PeerOf(relay::Member member) const;
  PeerId Opponent() const;
  void Push(TransportEvent::Kind kind, PeerId peer, std::vector<uint8_t> data = {});
  void GuestJoined();
  void Take(const relay::RelayFrame& frame);
  void Presence(const relay::Presence& presence);
  void SendFrame(const relay::ClientFrame& frame);
  void Resumed(uint64_t held);
  void End(TransportEvent::Reason reason, const std::string& why);
  void SetAway(bool self, bool peer);  // reports the change of the opponent's presence
  void DropSeat();

  RelayOptions options_;
  Link link_;
  bool linkUp_ = true;
  relay::RoomCode code_;
  uint64_t token_ = 0;
  uint64_t instance_ = 0;
  uint64_t received_ = 0;  // the last log index taken
  uint64_t seq_ = 0;       // the last stored frame's number
  std::deque<Stored> stored_;
  size_t storedBytes_ = 0;
  bool dismissPending_ = false;  // a Dismiss waiting for the link
  std::deque<TransportEvent> events_;
  PeerId guest_ = 0;  // host: its guest now, 0 when none
  PeerId nextGuest_ = kGuestPeer;
  bool peerAway_ = false;  // the relay says the opponent's link is lost
  bool selfAway_ = false;  // this side's link is lost
  uint32_t spectators_ = 0;
  bool ended_ = false;
  TransportEvent::Reason endReason_ = TransportEvent::Reason::kNone;
  bool whole_ = false;  // the place was taken back: every resume asks for own frames too
  uint64_t held_ = 0;
  Clock::time_point seatWritten_;
  bool seatFailed_ = false;  // said once
};

}  // namespace net
