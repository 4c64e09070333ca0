// One built-in picture, made at most once and kept for the life of the process, for the threads
// that make pictures ahead at the lowest priority and for those that need one now. A thread that
// needs a picture never waits for a low-priority one, which on a busy processor may not run for
// a long while: a picture nobody has started it paints itself, one a thread of the program's
// priority is painting it waits for, and one a low-priority painter has started it paints again
// itself, keeping whichever copy is done first (the painters are deterministic: both are the
// same).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "resources/pictures/picture.h"

namespace res {

class PictureSlot {
 public:
  using Painter = std::function<Picture()>;

  explicit PictureSlot(Painter painter) : painter_(std::move(painter)) {}
  PictureSlot(const PictureSlot&) = delete;
  PictureSlot& operator=(const PictureSlot&) = delete;

  // The picture, painted by this thread unless it is done or being painted by one that needs it
  // as well. The reference stays valid and the pixels unchanged for the slot's life.
  const Picture& Get();
  // Paints the picture unless someone has started it; never waits for anyone. `lowest`: this
  // thread runs at the lowest priority, so that those who need the picture meanwhile paint it
  // again rather than wait for it.
  void PaintAhead(bool lowest);
  // Gives the pixels back once the picture is done; asked for again, it is painted anew. A copy
  // still being painted from before is not kept. No Get may be under way, nor its reference in
  // use.
  void Release();

 private:
  // Keeps `made` unless a copy is kept already or the slot was released since `generation`;
  // wakes those waiting for it.
  void Keep(Picture&& made, uint64_t generation);

  Painter painter_;
  std::mutex mutex_;
  std::condition_variable kept_;
  std::atomic<bool> done_{false};  // picture_ is kept and never written again
  bool urgent_ = false;            // a thread of the program's priority is painting it
  bool lowest_ = false;            // a low-priority thread is painting it
  uint64_t generation_ = 0;        // releases so far
  Picture picture_;
};

}  // namespace res
