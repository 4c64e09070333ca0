// The relay's wire format: what a game (or a spectator) and the relay say to each other, one
// frame per ENet packet. The relay reads only these headers; the game's own packets travel
// inside Data frames unread. Pure code: no sockets. Decoding takes any bytes a stranger could
// send and gives one well-formed frame or says what is wrong; it never reads past the packet.
//
// Integers are little-endian of fixed width; a room code travels as its six canonical bytes.
//
// A browser reaches the relay by WebSocket instead (kDefaultWsPort, path `/`): each binary
// message carries exactly one frame, as one ENet packet does, and the relay never redirects it.
//
// A session on the relay: a host sends Open and gets Opened (its room's code and a token); a
// guest sends Join with that code and gets Joined; a spectator sends Join as a spectator. Each
// side then sends Data. The relay keeps every stored Data frame (seq > 0) of a room in one log,
// in the order it got them, and numbers its entries from 1: a member that lost its link sends
// Resume with its token and the last log index it got, and the relay sends what it missed and
// says how many of the member's own stored frames it holds, so the member sends the rest again.
// A program started again in a member's place has nothing: its Resume asks for the whole room
// (`whole`), so the log comes with both players' frames, its own among them, as a spectator's.
// Data with seq 0 (keep-alives) is forwarded live and never stored or replayed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "relay/protocol/room_code.h"

namespace relay {

inline constexpr uint16_t kRelayProtocol = 1;
inline constexpr uint16_t kDefaultPort = 47811;    // UDP, ENet
inline constexpr uint16_t kDefaultWsPort = 47812;  // TCP, WebSocket
inline constexpr size_t kMaxPayloadBytes = 1024;   // a game packet inside Data
inline constexpr size_t kMaxFrameBytes = kMaxPayloadBytes + 32;
inline constexpr uint32_t kMaxSpectators = 8;

enum class Member : uint8_t { kHost = 1, kGuest = 2, kSpectator = 3 };

// Why the relay refused a request or closed a member's place.
enum class Refusal : uint8_t {
  kProtocol = 1,  // another relay protocol version
  kMalformed,     // a frame that does not decode, or one not allowed now
  kNoRoom,        // no room with that code (or it expired)
  kRoomFull,      // the guest's place is taken, or 8 spectators watch
  kTooManyTries,  // too many joins from this address: try again after `retryAfterS`
  kTooManyRooms,  // this address holds too many rooms
  kTooFast,       // packets faster than the relay allows
  kBadToken,      // a Resume whose token is not that member's
  kRoomTooLarge,  // the room's log reached its limit
  kServerFull,    // the relay holds all the peers it can
  kClosed,        // the room closed: its host left, or it idled for too long
};

struct Open {  // host -> relay: a new room, please
  uint16_t protocol = kRelayProtocol;
};
struct Join {  // guest or spectator -> relay
  uint16_t protocol = kRelayProtocol;
  RoomCode code;
  Member as = Member::kGuest;  // kGuest or kSpectator
};
struct Resume {  // a member whose link dropped, on a new connection
  uint16_t protocol = kRelayProtocol;
  RoomCode code;
  Member as = Member::kGuest;
  uint64_t token = 0;
  uint64_t received = 0;  // the last log index the member got (0: none)
  // The log after `received` with every member's frames, this one's own too: for a program that
  // lost all it had. Travels as one trailing byte, left out when false.
  bool whole = false;
};
struct Leave {};       // a member leaving for good: the others are told at once, no 60 s wait
struct Dismiss {};     // host -> relay: the guest is let go (refused, or gone before the start)
struct Data {          // either way
  uint64_t seq = 0;    // sender's: 1, 2, ... for stored frames; 0 for a keep-alive
  uint64_t index = 0;  // relay -> member: the frame's log index (0 for seq 0)
  Member from = Member::kHost;   // relay -> member: who sent it
  std::vector<uint8_t> payload;  // the game's packet, at most kMaxPayloadBytes
};
struct Opened {  // relay -> host
  RoomCode code;
  uint64_t token = 0;
  uint64_t instance = 0;  // this relay process: a changed one means the relay restarted
};
struct Joined {  // relay -> guest or spectator
  uint64_t token = 0;
  uint64_t instance = 0;
};
struct Resumed {      // relay -> member, then the log entries it missed
  uint64_t held = 0;  // how many of the member's own stored frames the relay has
};
struct Refused {  // relay -> anyone, before it closes the connection
  Refusal why = Refusal::kMalformed;
  uint32_t retryAfterS = 0;  // kTooManyTries: when to try again
  uint64_t instance = 0;
};
struct Presence {  // relay -> members: who is there
  enum class State : uint8_t { kJoined = 1, kAway, kBack, kGone };
  Member who = Member::kGuest;
  State state = State::kJoined;
  uint8_t spectators = 0;
};
struct Redirect {  // relay -> client: send the same request again to this port of the relay
  uint16_t port = 0;
};

using ClientFrame = std::variant<Open, Join, Resume, Leave, Dismiss, Data>;
using RelayFrame = std::variant<Opened, Joined, Resumed, Refused, Presence, Redirect, Data>;

std::vector<uint8_t> Encode(const ClientFrame& frame);
std::vector<uint8_t> Encode(const RelayFrame& frame);

template <typename Frame>
struct DecodedFrame {
  std::optional<Frame> frame;
  std::string error;  // English, set when there is no frame
};
DecodedFrame<ClientFrame> DecodeClient(const uint8_t* data, size_t size);
DecodedFrame<RelayFrame> DecodeRelay(const uint8_t* data, size_t size);

}  // namespace relay
