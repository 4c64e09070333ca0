/*
 * Finds a connection's place by trying the host, the guest, then the spectators.
 */
#include "relay/server/room.h"

namespace relay {

Place* Room::PlaceOf(PeerId peer) {
  // Away places hold 0 too, and must not match.
  if (peer == 0) return nullptr;
  if (host.peer == peer) return &host;
  if (guest && guest->peer == peer) return &*guest;
  for (Place& s : spectators)
    if (s.peer == peer) return &s;
  return nullptr;
}

}  // namespace relay
