// The X11 error guard.
#include "framework/sdl/sdl_window_x11.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace {

XErrorHandler g_previous = nullptr;

int Guard(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

bool X11WakeupsNeedGuard() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL gives no driver name before its video is initialised, and the answer is then false.
  return driver && std::strcmp(driver, "x11") == 0;
}

void GuardAgainstStaleWakeups() {
  if (!X11WakeupsNeedGuard()) return;
  const XErrorHandler previous = XSetErrorHandler(Guard);
  // On a second call the previous handler is Guard itself; storing it would make Guard call itself
  // without end.
  if (previous != Guard) g_previous = previous;
}
