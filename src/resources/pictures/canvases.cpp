// The two full-size working canvases: the back buffer and the aiming snapshot. The game
// overwrites both before anything of them is shown, so a plain black fill is all they need.
#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"

namespace res::paint {

Picture Back() {
  return Canvas(1035, 639, 0x000000).Take();
}

Picture Snapshot() {
  return Canvas(1035, 639, 0x000000).Take();
}

}  // namespace res::paint
