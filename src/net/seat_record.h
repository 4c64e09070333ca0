// SeatRecord: the small file by which a player's program, closed in the middle of a match played
// through a relay (crashed, killed, its terminal closed), takes its place back when the same
// command runs again. While a place is held the file says which relay, which role, which room and
// the place's token; it is rewritten every few seconds, so its age tells whether the relay can
// still hold the place. One file a role, in $XDG_STATE_HOME/branodol (~/.local/state/branodol),
// the folder 0700 and the file 0600, written whole to a temporary file and renamed into place.
//
// The token is the place's secret: nothing here ever prints it. A file that is not such a
// record (too large, malformed, not a regular file) reads as none, with the reason in English.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "relay/protocol/frames.h"

namespace net {

inline constexpr size_t kMaxSeatBytes = 512;

struct Seat {
  std::string relay;  // the relay as "address:port"
  relay::Member as = relay::Member::kHost;
  relay::RoomCode code;
  uint64_t token = 0;
  uint64_t instance = 0;  // the relay process that gave the place
};

std::string FormatSeat(const Seat& seat);
// The record in `text`; empty with `why` set when it is none.
std::optional<Seat> ParseSeat(const std::string& text, std::string& why);

// Where `as` keeps its record: from XDG_STATE_HOME, else HOME; empty when neither is set.
std::string SeatPath(const std::function<const char*(const char*)>& env, relay::Member as);

// The record at `path`, if it was written less than `maxAgeMs` ago. Empty with `why` empty when
// there is no file, with `why` set when there is one that does not count.
std::optional<Seat> ReadSeat(const std::string& path, uint64_t maxAgeMs, std::string& why);
// Writes (or refreshes) the record; false with `why` set when it cannot.
bool WriteSeat(const std::string& path, const Seat& seat, std::string& why);
void RemoveSeat(const std::string& path);

}  // namespace net
