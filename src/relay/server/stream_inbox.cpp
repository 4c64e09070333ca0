/*
 * Passes events between threads through a vector under a mutex, raising an eventfd when the vector
 * stops being empty.
 */
#include "relay/server/stream_inbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace relay {

StreamInbox::StreamInbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) {
    std::perror("branodol-relay: eventfd");
    std::abort();
  }
}

StreamInbox::~StreamInbox() {
  close(fd_);
}

void StreamInbox::Push(StreamEvent event) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    wake = events_.empty();
    events_.push_back(std::move(event));
  }
  // Written after the lock is released, so a Take may get in first; the shard then wakes once more
  // for an empty Take.
  if (wake) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
  }
}

std::vector<StreamEvent> StreamInbox::Take() {
  std::vector<StreamEvent> taken;
  std::lock_guard lock(mutex_);
  uint64_t count = 0;
  // Resets the eventfd's counter to zero, or poll() would keep reporting it as readable.
  [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
  taken.swap(events_);
  return taken;
}

}  // namespace relay
