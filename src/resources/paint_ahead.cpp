#include "resources/paint_ahead.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "resources/picture.h"
#include "resources/resource_ids.h"

namespace res {

PaintAhead::PaintAhead(const std::vector<int>& leaveOut) {
#ifdef __GLIBC__
  // One heap for all threads: each worker would otherwise get a heap of its own, which keeps
  // the painters' scratch memory after they are done, a few megabytes the game never uses.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<int> rest;
  for (int id : PictureIds()) {
    const bool left = std::find(leaveOut.begin(), leaveOut.end(), id) != leaveOut.end();
    if (id != kPicTitle && id != kPicField && !left) rest.push_back(id);
  }
  // The statistics panel is the largest of the rest and the last one a match needs.
  std::stable_partition(rest.begin(), rest.end(), [](int id) { return id != kPicStats; });
  const auto paint = [](std::vector<int> ids) {
    for (int id : ids) FindPicture(id);
  };
  workers_.emplace_back(paint, std::vector<int>{kPicTitle});
  workers_.emplace_back(paint, std::vector<int>{kPicField});
  workers_.emplace_back(paint, std::move(rest));
}

PaintAhead::~PaintAhead() {
  for (std::thread& worker : workers_) worker.join();
}

}  // namespace res
