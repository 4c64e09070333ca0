// The two full-size working canvases: the back buffer and the aiming snapshot. The game
// overwrites both before anything of them is shown, so a plain black fill is all they need, and
// the catalogue keeps only that colour.
#include "resources/pictures/painters.h"

namespace res::paint {

Picture Back() {
  return Picture{1035, 639, {}, 0x000000};
}

Picture Snapshot() {
  return Picture{1035, 639, {}, 0x000000};
}

}  // namespace res::paint
