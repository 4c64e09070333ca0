// RelayTransport: the transport of a match played through a relay, for two players behind
// routers that cannot reach each other. Both connect out to the relay, which pairs them by a
// room code and forwards each one's packets to the other; the game above sees the same events
// as over a direct connection. A host sees its guest connect when the relay says it joined; a
// guest has the host as peer 1 from the start, as EnetTransport::Connect gives it.
//
// The link to the relay is an EnetTransport (its service thread keeps it alive). Every packet
// but the game's keep-alive is numbered and kept: when the link breaks, the transport tries
// again in the background for up to rejoinMs, resumes its place in the room and sends again
// what the relay did not get. Meanwhile the opponent is reported kAway, then kBack; a relay
// that restarted or cannot be reached again ends the match with the reason in kDisconnected.
// It is used on the game's thread only; not for a spectator's sending.
//
// A player's place is kept in a seat record (seat_record.h) while the link is up, and the record
// is removed when the room ends for this side. A program started again with that record takes
// the place back: the relay sends the whole room, this side's own earlier frames as from peer
// Self(), and new frames are numbered after the Held() ones the relay has.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/seat_record.h"
#include "net/transport.h"
#include "relay/protocol/frames.h"

namespace net {

struct RelayOptions {
  std::string address;  // the relay's host name or IPv4 address
  uint16_t port = relay::kDefaultPort;
  relay::Member as = relay::Member::kHost;  // kHost opens a room; the others join `code`
  relay::RoomCode code;
  std::vector<uint8_t> heartbeat;  // the game's keep-alive packet: forwarded live, never kept
  uint32_t connectMs = 5000;       // one try: to connect, and then for the relay's answer
  uint32_t rejoinMs = 60000;       // a broken link is tried again for this long
  // Nothing acknowledged for this long, and the link counts as broken: longer than a slow lossy
  // link stays silent, short enough that a restarted relay is told within 15 s.
  uint32_t linkTimeoutMs = 8000;
  uint32_t retryMs = 1000;   // the least time between the starts of two tries
  std::optional<Seat> seat;  // a place held before: taken back instead of a new one
  std::string seatPath;      // where the place is kept while it is held; empty: nowhere
  uint32_t seatRefreshMs = 5000;
};

// Why a room could not be opened or joined.
struct RelayFailure {
  std::optional<relay::Refused> refused;  // the relay's answer, if it gave one
  std::string detail;                     // English, for the terminal
};

class RelayTransport : public ITransport {
 public:
  // The peers as a spectator's transport names them.
  static constexpr PeerId kHostPeer = 1;
  static constexpr PeerId kGuestPeer = 2;

  // Connects, opens or joins the room (following the relay's redirects) and waits for the
  // answer: up to twice connectMs, more with redirects. Null with `failure` set when refused
  // or not answered.
  static std::unique_ptr<RelayTransport> Open(const RelayOptions& options, RelayFailure& failure);
  ~RelayTransport() override;

  const relay::RoomCode& Code() const { return code_; }
  std::string Room() const override { return code_.Display(); }
  uint32_t Spectators() const override { return spectators_; }
  // Why the room ended for this side, once it has (kNone while it goes on).
  TransportEvent::Reason EndReason() const { return endReason_; }
  // A place taken back: how many of this side's own frames come back first, and as which peer.
  uint64_t Held() const { return held_; }
  PeerId Self() const { return options_.as == relay::Member::kHost ? kHostPeer : kGuestPeer; }

  bool Next(TransportEvent& out, uint32_t waitMs) override;
  // The link's events wake the caller; a try in the background and the seat record are timed.
  void SetWake(std::function<void()> wake) override;
  uint32_t IdleMs() const override;
  // Host: to its guest; guest: to the host (peer 1). A spectator's packets are dropped.
  void Send(PeerId peer, std::vector<uint8_t> packet) override;
  // Host: lets its guest go (the relay frees its place for another); guest: leaves the room.
  void Close(PeerId peer) override;
  void CloseAll(uint32_t waitMs) override;

  // One connection to the relay and its first answer; no link when none came.
  struct Attempt {
    std::unique_ptr<EnetTransport> link;
    std::optional<relay::RelayFrame> reply;
    std::string error;  // English, when there is no reply
  };

 private:
  struct Stored {
    uint64_t seq;
    std::vector<uint8_t> packet;
  };
  using Clock = std::chrono::steady_clock;

  explicit RelayTransport(const RelayOptions& options);
  static EnetOptions LinkOptions(const RelayOptions& options);
  void StartKeepAlive();
  PeerId PeerOf(relay::Member member) const;
  PeerId Opponent() const;
  void Push(TransportEvent::Kind kind, PeerId peer, std::vector<uint8_t> data = {});
  void Take(const TransportEvent& event);  // an event of the link
  void Take(const relay::RelayFrame& frame);
  void Presence(const relay::Presence& presence);
  void SendFrame(const relay::ClientFrame& frame);
  void LinkLost();
  void TryAgain();  // starts a try in the background
  void CheckTry();  // takes a finished try
  void Resumed(std::unique_ptr<EnetTransport> link, uint64_t held);
  void End(TransportEvent::Reason reason, const std::string& why);
  void SetAway(bool self, bool peer);  // reports the change of the opponent's presence
  void KeepSeat();                     // writes the seat record when it is due
  void DropSeat();

  RelayOptions options_;
  std::unique_ptr<EnetTransport> link_;  // null while the link is broken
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
  Clock::time_point lostAt_, triedAt_;
  std::future<Attempt> trying_;
  bool whole_ = false;  // the place was taken back: every resume asks for own frames too
  uint64_t held_ = 0;
  Clock::time_point seatWritten_;
  std::function<void()> wake_;  // SetWake's, handed to every link
  bool seatFailed_ = false;     // said once
};

}  // namespace net
