/*
 * Turns the counters into text: a fixed short name for each refusal kind and one summary line.
 * Each atomic is read on its own, so the figures in a line may stem from slightly different
 * moments while the shards go on counting.
 */
#include "relay/server/stats.h"

namespace relay {

const char* RefusalName(Refusal why) {
  switch (why) {
    case Refusal::kProtocol:
      return "protocol";
    case Refusal::kMalformed:
      return "malformed";
    case Refusal::kNoRoom:
      return "no-room";
    case Refusal::kRoomFull:
      return "room-full";
    case Refusal::kTooManyTries:
      return "too-many-tries";
    case Refusal::kTooManyRooms:
      return "too-many-rooms";
    case Refusal::kTooFast:
      return "too-fast";
    case Refusal::kBadToken:
      return "bad-token";
    case Refusal::kRoomTooLarge:
      return "room-too-large";
    case Refusal::kServerFull:
      return "server-full";
    case Refusal::kClosed:
      return "closed";
  }
  // Reached only by a number cast to Refusal that matches no case above.
  return "?";
}

std::string SummaryLine(const Stats& stats, size_t rooms) {
  // The shift by 10 gives whole KiB, rounded down: 12800 stored bytes print as 12.
  std::string line =
      "rooms " + std::to_string(rooms) + " (opened " + std::to_string(stats.roomsOpened.load()) +
      ", closed " + std::to_string(stats.roomsClosed.load()) + "), peers " +
      std::to_string(stats.peers.load()) + ", stored " + std::to_string(stats.stored.load() >> 10) +
      " KiB, packets " + std::to_string(stats.packets.load()) + ", refused:";
  bool any = false;
  // Relies on the kinds being numbered from 1 without gaps, with kClosed the highest.
  for (uint8_t kind = 1; kind <= static_cast<uint8_t>(Refusal::kClosed); ++kind) {
    const auto why = static_cast<Refusal>(kind);
    if (const uint64_t n = stats.RefusedOf(why)) {
      line += std::string(any ? ", " : " ") + RefusalName(why) + " " + std::to_string(n);
      any = true;
    }
  }
  if (!any) line += " none";
  return line;
}

}  // namespace relay
