/*
 * Passes lines to a callback or counts them, with one time mark and one count shared by both entry
 * points.
 */
#include "net/note_limiter.h"

#include <utility>

namespace net {

NoteLimiter::NoteLimiter(std::function<void(const std::string&)> say, std::string held)
    : say_(std::move(say)), held_(std::move(held)) {}

void NoteLimiter::Note(const std::string& line, uint64_t nowMs) {
  if (!Due(nowMs)) {
    ++unsaid_;
    return;
  }
  say_(unsaid_ ? line + " (and " + std::to_string(unsaid_) + " more before it)" : line);
  unsaid_ = 0;
  said_ = true;
  last_ = nowMs;
}

void NoteLimiter::Flush(uint64_t nowMs) {
  // A nonzero count means Note has already spoken, so said_ needs no setting here.
  if (unsaid_ == 0 || !Due(nowMs)) return;
  say_(std::to_string(unsaid_) + " " + held_);
  unsaid_ = 0;
  last_ = nowMs;
}

}  // namespace net
