#include "enet_link/resend_bound.h"

#include <enet/time.h>

#include <algorithm>

namespace enet_link {

void BoundResends(ENetPeer& peer, uint32_t maxResendMs) {
  const enet_uint32 bound = std::max<enet_uint32>(maxResendMs, 2 * peer.roundTripTime);
  // Those sent wait for their acknowledgement; those lost wait in the outgoing queue, with the
  // doubled wait they take along when they go again.
  for (ENetList* list : {&peer.sentReliableCommands, &peer.outgoingCommands}) {
    for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
         it = enet_list_next(it)) {
      auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
      command->roundTripTimeout = std::min(command->roundTripTimeout, bound);
    }
  }
  // ENet looks for lost commands only from the first sent one's due time on.
  if (!enet_list_empty(&peer.sentReliableCommands)) {
    const auto* first =
        reinterpret_cast<const ENetOutgoingCommand*>(enet_list_front(&peer.sentReliableCommands));
    const enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (ENET_TIME_LESS(due, peer.nextTimeout)) peer.nextTimeout = due;
  }
}

}  // namespace enet_link
