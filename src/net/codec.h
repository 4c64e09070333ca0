// The wire format of a network match: the messages two programs exchange, each carried in one
// packet of the transport, and their encoding. Pure code: no sockets, no game. Decoding takes
// any bytes a peer could send and either gives one well-formed message or says what is wrong;
// it never reads past the packet, and every length and value is checked against its limit.
//
// Every packet starts with a type byte; integers are little-endian of fixed width; a text is a
// 16-bit byte count and that many bytes of UTF-8 without control characters. A packet that
// has bytes left over after its message is malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/message.h"

namespace net {

inline constexpr uint32_t kProtocolVersion = 1;
inline constexpr size_t kMaxPacketBytes = 512;  // no message is longer
inline constexpr size_t kMaxNameBytes = 256;    // a player's name as typed
inline constexpr size_t kMaxReasonBytes = 300;  // why a connection was refused
inline constexpr size_t kMaxProgramVersionBytes = 32;
inline constexpr size_t kMaxLanguageBytes = 8;

// What both sides must agree on before they play: the program (the game's rules), this wire
// format, the event log the match is recorded in, and the language, whose texts (the default
// names, the statistics screen) are drawn into the frames both sides compare.
struct Versions {
  std::string program;
  uint32_t protocol = kProtocolVersion;
  uint32_t eventLog = 0;
  std::string language;  // "ru" or "en"
  bool operator==(const Versions&) const = default;
};

// One input of the game as it travels: a key message or a command (never a paint, a close or a
// dialog). repeat and flags do not travel: the game ignores them and the log does not keep them.
struct GameInput {
  Message::Kind kind = Message::Kind::kChar;
  uint32_t code = 0;
  bool operator==(const GameInput&) const = default;
};

// The message the game handles for an input of the stream.
Message ToMessage(const GameInput& input);

struct Hello {  // guest -> host, first
  Versions versions;
};
struct Welcome {  // host -> guest, the answer to an acceptable hello
  Versions versions;
};
struct Refuse {  // either way, just before the connection is closed
  std::string reason;
};
struct Ready {};       // the player chose ИГРА on the title menu
struct Names {         // the player's own answer to the names dialog
  uint32_t round = 0;  // which names dialog of the session, from 1
  std::string name;
};
struct Proposal {  // guest -> host: its player's input, typed after `basis` stream events
  uint64_t basis = 0;
  GameInput input;
};
struct StreamEvent {  // host -> guest: the stream's event number `seq` (from 0)
  uint64_t seq = 0;
  bool fromGuest = false;  // the guest's own proposal, taken
  GameInput input;
};
struct TurnCheck {        // both ways, after every turn: what the sender's game looks like
  uint64_t turn = 0;      // turns ended in the session, from 1
  uint64_t position = 0;  // stream events applied when the turn ended
  uint64_t frameHash = 0;
  uint64_t stateHash = 0;
  bool operator==(const TurnCheck&) const = default;
};
struct Heartbeat {};  // sent while nothing else is, so silence means trouble

using WireMessage =
    std::variant<Hello, Welcome, Refuse, Ready, Names, Proposal, StreamEvent, TurnCheck, Heartbeat>;

std::vector<uint8_t> Encode(const WireMessage& message);

struct Decoded {
  std::optional<WireMessage> message;
  std::string error;  // set when there is no message
};
Decoded Decode(const uint8_t* data, size_t size);

// A text as it may travel: valid UTF-8, no control characters, at most `maxBytes`.
bool IsWireText(const std::string& text, size_t maxBytes);
// `text` cut to at most `maxBytes` at a character boundary, control characters and broken
// characters dropped, so what is sent is what both sides keep.
std::string ToWireText(const std::string& text, size_t maxBytes);

}  // namespace net
