#include "framework/sdl/deadline_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

timespec AsTimespec(int64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void SleepUntil(int64_t deadlineNs) {
  const timespec until = AsTimespec(deadlineNs);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

DeadlineWait::DeadlineWait(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
}

int64_t DeadlineWait::Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool DeadlineWait::Next(SDL_Event& event, int64_t deadlineNs) {
  return display_ ? NextOnX11(event, deadlineNs) : NextThroughSdl(event, deadlineNs);
}

bool DeadlineWait::NextOnX11(SDL_Event& event, int64_t deadlineNs) {
  auto* display = static_cast<Display*>(display_);
  for (;;) {
    // What SDL or Xlib already hold comes first; only then is there anything to wait for.
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    if (XEventsQueued(display, QueuedAlready) > 0) {
      if (SDL_PollEvent(&event)) return true;
      continue;
    }
    const int64_t now = Now();
    if (now >= deadlineNs) return false;
    XFlush(display);
    pollfd connection{fd_, POLLIN, 0};
    const timespec left = AsTimespec(deadlineNs - now);
    const int ready = ppoll(&connection, 1, &left, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (connection.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      // A lost connection is the message loop's to report; the pause still ends on time.
      SleepUntil(deadlineNs);
      return false;
    }
    if (ready > 0 && SDL_PollEvent(&event)) return true;
  }
}

bool DeadlineWait::NextThroughSdl(SDL_Event& event, int64_t deadlineNs) {
  for (;;) {
    if (SDL_PollEvent(&event)) return true;
    const int64_t left = deadlineNs - Now();
    if (left <= 0) return false;
    if (left < 2 * kNsPerMs) {
      SleepUntil(deadlineNs);
      return false;
    }
    // SDL's wait ends on a whole millisecond, which may be up to one late: it stops one short.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left / kNsPerMs) - 1)) return true;
  }
}
