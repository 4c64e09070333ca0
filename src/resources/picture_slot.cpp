/*
 * Paints outside the lock and takes it only to claim the work and to store the result, so a slow
 * painter never blocks another thread's claim. Both Get and PaintAhead end in Keep, which settles
 * whose copy stays.
 */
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
  // A low-priority painter may have finished since the first check, which leaves urgent_ false.
  if (done_.load(std::memory_order_relaxed)) return picture_;
  urgent_ = true;
  const uint64_t generation = generation_;
  lock.unlock();
  Keep(painter_(), generation);
  return picture_;
}

void PictureSlot::PaintAhead(bool lowest) {
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed) || urgent_ || lowest_) return;
    (lowest ? lowest_ : urgent_) = true;
    generation = generation_;
  }
  Keep(painter_(), generation);
}

void PictureSlot::Release() {
  std::lock_guard lock(mutex_);
  if (!done_.load(std::memory_order_relaxed)) return;  // nothing kept yet, or being painted
  picture_ = Picture{};
  done_.store(false, std::memory_order_relaxed);
  urgent_ = lowest_ = false;
  ++generation_;
}

void PictureSlot::Keep(Picture&& made, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    // The other copy was first, or this one was begun before a release.
    if (done_.load(std::memory_order_relaxed) || generation != generation_) return;
    picture_ = std::move(made);
    // Pairs with the acquire load in Get, which then reads picture_ without the lock.
    done_.store(true, std::memory_order_release);
  }
  kept_.notify_all();
}

}  // namespace res
