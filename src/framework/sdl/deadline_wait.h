// Waits for SDL's next event until a deadline on the monotonic clock, with one sleep wherever it
// can, for the pauses of an animation. On X11 the wait is a ppoll on SDL's own display
// connection, to the microsecond, and nothing else wakes the process meanwhile; SDL's own wait
// (SDL_WaitEventTimeout) counts in whole milliseconds, so on other video drivers it waits to the
// millisecond before the deadline and clock_nanosleep sleeps the rest.
//
// Only the window system wakes the X11 wait: events pushed from other threads or a pad's input
// are taken at the next event the server sends or when the wait ends, in their order.
#pragma once

#include <SDL.h>

#include <cstdint>

class DeadlineWait {
 public:
  DeadlineWait() = default;  // SDL's way, with the rest slept
  // On X11, SDL's connection to the display of `window`; SDL's way elsewhere.
  explicit DeadlineWait(SDL_Window* window);

  // The monotonic clock, in nanoseconds.
  static int64_t Now();

  // Takes the next event into `event`, waiting for one until `deadlineNs` at the latest; false
  // once the deadline has come without one.
  bool Next(SDL_Event& event, int64_t deadlineNs);

 private:
  bool NextOnX11(SDL_Event& event, int64_t deadlineNs);
  bool NextThroughSdl(SDL_Event& event, int64_t deadlineNs);

  void* display_ = nullptr;  // SDL's Display, when on X11
  int fd_ = -1;              // its connection
};
