#include "resources/paint_ahead.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "resources/picture.h"
#include "resources/resource_ids.h"

namespace res {
namespace {

// The match's pictures are not needed before the title and its menu are on the screen, so their
// painters take only what the program and everything else on the machine leave over: the waits
// for the X server while SDL starts, and the dialogs waiting for the players. Once lowered, a
// thread without privileges cannot be raised again; those needing a picture never wait for one.
void LowerOwnPriority() {
  const sched_param none{};
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

std::atomic<bool> g_leftPainting{false};

}  // namespace

struct PaintAhead::Lowest {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
  std::condition_variable changed;  // set up or stopping
  bool setUp = false;               // a match is set up: the statistics panel may follow
  bool stopping = false;
};

PaintAhead::PaintAhead(const std::vector<int>& leaveOut)
    : lowestState_(std::make_shared<Lowest>()) {
#ifdef __GLIBC__
  // One heap for all threads: each worker would otherwise get a heap of its own, which keeps
  // the painters' scratch memory after they are done, a few megabytes the game never uses.
  mallopt(M_ARENA_MAX, 1);
#endif
  // The statistics panel is the largest picture and the last one a match needs: it is painted
  // only once a match is set up, so that it never adds to the title's memory.
  std::vector<int> rest, atEnd;
  for (int id : PictureIds()) {
    const bool left = std::find(leaveOut.begin(), leaveOut.end(), id) != leaveOut.end();
    if (id == kPicTitle || id == kPicField || left) continue;
    (id == kPicStats || id == kPicStatsEnglish ? atEnd : rest).push_back(id);
  }
  matchPictures_.push_back(kPicField);
  matchPictures_.insert(matchPictures_.end(), rest.begin(), rest.end());
  const auto paintAhead = [state = lowestState_](std::vector<int> ids, std::vector<int> later) {
    LowerOwnPriority();
    for (int id : ids) PaintPictureAhead(id, true);
    std::unique_lock<std::mutex> lock(state->mutex);
    if (!later.empty()) {
      state->changed.wait(lock, [&state] { return state->setUp || state->stopping; });
      if (!state->stopping) {
        lock.unlock();
        for (int id : later) PaintPictureAhead(id, true);
        lock.lock();
      }
    }
    --state->running;
    state->done.notify_all();
  };
  // The title is the first thing on the screen: its worker keeps the program's priority.
  workers_.emplace_back([] { FindPicture(kPicTitle); });
  lowestState_->running = 2;
  lowest_.emplace_back(paintAhead, std::vector<int>{kPicField}, std::vector<int>{});
  lowest_.emplace_back(paintAhead, std::move(rest), std::move(atEnd));
}

void PaintAhead::MatchSetUp() {
  const std::lock_guard<std::mutex> lock(lowestState_->mutex);
  lowestState_->setUp = true;
  lowestState_->changed.notify_all();
}

void PaintAhead::Hurry() {
  if (hurried_) return;
  hurried_ = true;
  workers_.emplace_back([ids = matchPictures_] {
    // First what nobody has started, then again, for itself, what a low-priority worker
    // started but may not have finished.
    for (int id : ids) PaintPictureAhead(id, false);
    for (int id : ids) FindPicture(id);
  });
}

PaintAhead::~PaintAhead() {
  for (std::thread& worker : workers_) worker.join();
  std::unique_lock<std::mutex> lock(lowestState_->mutex);
  lowestState_->stopping = true;
  lowestState_->changed.notify_all();
  const bool done = lowestState_->done.wait_for(lock, std::chrono::milliseconds(kExitWaitMs),
                                                [this] { return lowestState_->running == 0; });
  lock.unlock();
  for (std::thread& worker : lowest_) {
    if (done) {
      worker.join();
    } else {
      worker.detach();
    }
  }
  if (!done) g_leftPainting = true;
}

bool PaintAhead::LeftPainting() {
  return g_leftPainting;
}

}  // namespace res
