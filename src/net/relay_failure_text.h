// What the player is told when a room cannot be opened or joined: the relay's refusal, or
// its silence, in the player's language.
#pragma once

#include <string>

#include "net/relay_transport.h"

namespace net {

std::string RelayFailureText(const RelayFailure& failure);

}  // namespace net
