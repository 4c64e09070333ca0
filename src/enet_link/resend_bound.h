// A bound on how long ENet waits before it sends a lost reliable command again. ENet doubles a
// command's wait at every loss and never stops: on a slow link that loses one packet in ten, a
// command lost three or four times in a row waits longer than the time-out, and ENet then
// drops a link that acknowledges everything else (and meanwhile holds back all that follows the
// command). Worse, ENet looks for lost commands only once the first one sent is due, so while
// that one waits long a link that died goes unnoticed. Bounded, a lost command goes out again
// every few seconds at most, and the time-out means what it should: nothing at all
// acknowledged for that long.
//
// Call it now and then (a few times a second) on the thread that services the peer's host; with
// it, set the peer's minimum and maximum time-out alike (enet_peer_timeout), so that ENet's
// count of tries does not end a link sooner than its silence does.
#pragma once

#include <enet/enet.h>

#include <cstdint>

namespace enet_link {

// The longest wait between two sends of a command: never below twice the round trip.
inline constexpr uint32_t kMaxResendMs = 2000;

// Shortens the waits of `peer`'s reliable commands, sent or queued to go again, to the bound.
void BoundResends(ENetPeer& peer, uint32_t maxResendMs = kMaxResendMs);

}  // namespace enet_link
