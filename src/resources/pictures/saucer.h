// The flying saucer drawing shared by the Ufo picture and the alien cards.
#pragma once

#include "resources/pictures/picture.h"

namespace res::paint {

// The saucer alone on white, `width` pixels wide (its height follows at 50 / 104 of that).
Picture PaintSaucer(int width);

}  // namespace res::paint
