// How a page player asks for a network match: the page's address holds the desktop's options
// as parameters, "?relay=HOST[:PORT]&host", "&join=CODE", "&watch=CODE", "&name=NAME". The relay
// defaults to the page's own host on the relay's WebSocket port (47812), and a page served over
// https reaches it by wss. Parameters the page has other uses for (lang) are left alone.
//
// The address is anyone's to write: it is read within limits (its length, the name's), every
// value percent-decoded, and anything it cannot use is an error in English for the page's
// message, never a half-read request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "relay/protocol/room_code.h"

namespace web {

inline constexpr size_t kMaxQueryBytes = 2048;
inline constexpr size_t kMaxNameBytes = 64;

struct PlayParams {
  enum class Way { kAlone, kHost, kJoin, kWatch };
  Way way = Way::kAlone;  // kAlone: no network, the page's usual game
  std::string relayHost;  // without brackets
  uint16_t relayPort = 0;
  std::string scheme;               // "ws" or "wss"
  relay::RoomCode code;             // kJoin, kWatch
  std::optional<std::string> name;  // answers the names dialog in advance, as --name does
  std::string error;                // set: nothing of the rest is to be used
};

// `query` is location.search (with or without its "?"), `pageHost` location.hostname and
// `secure` whether the page came over https.
PlayParams ParsePlayParams(std::string_view query, std::string_view pageHost, bool secure);

}  // namespace web
