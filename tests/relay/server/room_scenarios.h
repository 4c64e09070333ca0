// What the loopback tests of both transports ask of a room, whatever carries each member's
// frames: matchers for the frames awaited, and whole scenes played the same way over either.
#pragma once

#include <cstdint>
#include <functional>

#include "frame_client.h"

namespace relay {

std::function<bool(const RelayFrame&)> DataAt(uint64_t index);
std::function<bool(const RelayFrame&)> PresenceOf(Member who, Presence::State state);

// The host opens a room on `hostPort`, the guest joins on `guestPort`, each stores a frame;
// the guest's link drops, the host stores two more, and the guest resumes on a new connection
// with what it missed while the host hears it is back. Fails the running test otherwise.
void GuestDropsAndResumes(FrameClient& host, uint16_t hostPort, FrameClient& guest,
                          uint16_t guestPort);

}  // namespace relay
