// What the player is told when a room cannot be opened or joined (the relay's refusal, or its
// silence) and when the relay ends a match, in the player's language.
#pragma once

#include <string>

#include "net/lockstep_session.h"
#include "net/relay_options.h"

namespace net {

std::string RelayFailureText(const RelayFailure& failure);
// For a problem the relay caused (restarted, unreachable, room closed); empty for the others.
std::string RelayEndText(Problem::Kind kind);

}  // namespace net
