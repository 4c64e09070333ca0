#include "resources/picture_slot.h"

#include <utility>

namespace res {

const Picture& PictureSlot::Get() {
  if (done_.load(std::memory_order_acquire)) return picture_;
  std::unique_lock lock(mutex_);
  if (urgent_) {
    kept_.wait(lock, [this] { return done_.load(std::memory_order_relaxed); });
    return picture_;
  }
  if (done_.load(std::memory_order_relaxed)) return picture_;
  urgent_ = true;
  lock.unlock();
  Keep(painter_());
  return picture_;
}

void PictureSlot::PaintAhead(bool lowest) {
  {
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed) || urgent_ || lowest_) return;
    (lowest ? lowest_ : urgent_) = true;
  }
  Keep(painter_());
}

void PictureSlot::Keep(Picture&& made) {
  {
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed)) return;  // the other copy was first
    picture_ = std::move(made);
    done_.store(true, std::memory_order_release);
  }
  kept_.notify_all();
}

}  // namespace res
