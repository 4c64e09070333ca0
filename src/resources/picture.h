// The program's catalogue of built-in pictures, by resource number.
#pragma once

#include <vector>

#include "resources/pictures/picture.h"

namespace res {

// The picture with this resource number, or nullptr when the program has none by that number.
// Thread-safe; each picture is painted once and kept for the life of the process.
const Picture* FindPicture(int id);

// Every resource number FindPicture knows, in increasing order.
const std::vector<int>& PictureIds();

}  // namespace res
