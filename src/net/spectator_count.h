// ISpectatorCount: how many watch a match, as the players' link to the relay knows it. A
// player's network host, if handed one, reads it between two messages to show the count in the
// status bar, so it must answer at once and may be called while the link's own thread updates it.
#pragma once

#include <cstdint>

namespace net {

class ISpectatorCount {
 public:
  virtual ~ISpectatorCount() = default;
  virtual uint32_t SpectatorCount() const = 0;  // 0 when nobody watches
};

}  // namespace net
