// The program's catalogue of built-in pictures, by resource number.
#pragma once

#include <vector>

#include "resources/pictures/picture.h"

namespace res {

// The picture with this resource number, or nullptr when the program has none by that number.
// Thread-safe; each picture is painted once and kept for the life of the process, unless
// released.
const Picture* FindPicture(int id);

// For a thread making pictures ahead: paints the picture unless it is done or being painted;
// never waits. `lowest`: the thread runs at the lowest priority, and those who need the picture
// meanwhile paint it themselves rather than wait for it (picture_slot.h).
void PaintPictureAhead(int id, bool lowest);

// Gives back the memory of a picture the program will not show again (the title, once a match
// is set up). Asked for after all, it is made anew. Whatever reads its pixels must let go of
// them first: a bitmap loaded from it, say, must be deleted or loaded anew.
void ReleasePicture(int id);

// Every resource number FindPicture knows, in increasing order.
const std::vector<int>& PictureIds();

}  // namespace res
