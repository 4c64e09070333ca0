// The program's catalogue of built-in pictures, by resource number.
#pragma once

#include <vector>

#include "resources/pictures/picture.h"

namespace res {

// The picture with this resource number, or nullptr when the program has none by that number.
// Thread-safe; each picture is painted once and kept for the life of the process, unless
// released.
const Picture* FindPicture(int id);

// Gives back the memory of a picture the program will not show again (the title, once a match
// is set up). Asked for after all, it is made anew. Whatever reads its pixels must let go of
// them first: a bitmap loaded from it, say, must be deleted or loaded anew.
void ReleasePicture(int id);

// Every resource number FindPicture knows, in increasing order.
const std::vector<int>& PictureIds();

}  // namespace res
