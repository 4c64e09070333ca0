// Bakes a built-in picture for the program, painted by the program's own painters:
//   bake_picture NAME OUT.png   (NAME: title, field, stats, stats_english)
// The build runs it for each and includes the PNGs into the binary (src/resources/baked).
#include <algorithm>
#include <cstdio>
#include <string>

#include "render/raster/gdi_objects.h"
#include "render/raster/png_file.h"
#include "resources/pictures/painters.h"

namespace {

struct Baked {
  const char* name;
  res::Picture (*paint)();
};

const Baked kBaked[] = {
    {"title", res::paint::Title},
    {"field", res::paint::Field},
    {"stats", res::paint::StatsPanel},
    {"stats_english", res::paint::StatsPanelEnglish},
};

}  // namespace

int main(int argc, char** argv) {
  const Baked* baked = nullptr;
  for (const Baked& b : kBaked) {
    if (argc == 3 && std::string(argv[1]) == b.name) baked = &b;
  }
  if (!baked) {
    std::fprintf(stderr, "usage: bake_picture title|field|stats|stats_english OUT.png\n");
    return 2;
  }
  const res::Picture picture = baked->paint();
  CBitmap bitmap;
  bitmap.CreateBitmap(picture.width, picture.height, 0);
  // Both are 0x00BBGGRR, row by row.
  std::copy(picture.pixels.begin(), picture.pixels.end(), bitmap.Bits());
  if (!WritePngFile(bitmap, argv[2])) {
    std::fprintf(stderr, "bake_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
