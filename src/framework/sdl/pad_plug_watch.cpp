/*
 * Sleeps in poll on an inotify descriptor and on the read end of a pipe, and turns a batch of
 * folder events into one callback. Start opens both before it starts the thread. Run drains the
 * events, stamps the time and calls back; Stop writes to the pipe, joins, and only then closes the
 * descriptors, as Run uses them until it returns.
 */
#include "framework/sdl/pad_plug_watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kInputFolder = "/dev/input";
constexpr uint32_t kInputEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;

}  // namespace

bool PadPlugWatch::Start(std::function<void()> changed) {
  Stop();
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return false;
  const int input = inotify_add_watch(inotify_, kInputFolder, kInputEvents);
  if (input < 0) devWatch_ = inotify_add_watch(inotify_, "/dev", IN_CREATE | IN_MOVED_TO);
  if ((input < 0 && devWatch_ < 0) || pipe2(stop_, O_NONBLOCK | O_CLOEXEC) != 0) {
    Stop();
    return false;
  }
  changed_ = std::move(changed);
  watching_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void PadPlugWatch::Stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    (void)!write(stop_[1], &byte, 1);
    thread_.join();
  }
  for (int* fd : {&inotify_, &stop_[0], &stop_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  devWatch_ = -1;
  watching_ = false;
}

void PadPlugWatch::Run() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    bool seen = false;
    ssize_t got;
    while ((got = read(inotify_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: len bytes of name follow the fixed part, so the next record
        // starts after both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->wd != devWatch_) {
          seen = true;
        } else if (e->len > 0 && std::strcmp(e->name, "input") == 0 &&
                   inotify_add_watch(inotify_, kInputFolder, kInputEvents) >= 0) {
          seen = true;  // the folder came: the devices in it may have come with it
        }
      }
    }
    if (seen) {
      // The time is stored first, so the callback already reads the new one. The callback must not
      // call Stop, which would make this thread join itself.
      changedMs_ = SDL_GetTicks64();
      changed_();
    }
  }
}
