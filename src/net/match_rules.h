// The rules a network match's session keeps wherever it runs, on the desktop or in the page:
// the versions it shows its peer and how long it waits for what. Both ends must agree on the
// versions, so they come from one place.
#pragma once

#include <cstdint>

#include "net/codec.h"
#include "net/lockstep_session.h"

namespace net {

// The silence after which a network opponent counts as gone.
inline constexpr uint32_t kNetworkTimeoutMs = 15000;
inline constexpr uint32_t kRelayHelloMs = 10000;  // a guest through a relay: time to say hello
inline constexpr uint32_t kRelayStallMs = 6000;   // through a relay: silence told as a stall

// This program's versions, in the language it runs in now.
Versions OwnVersions();

// The rules both roles play by.
LockstepSession::Options SessionRules(Role role, bool throughRelay = false);

}  // namespace net
