// The X11 error guard. Xlib is reached through the copy SDL has already loaded, so the program
// does not link Xlib itself.
#include "framework/sdl/sdl_window_x11.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstring>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler g_previous = nullptr;

int Guard(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

bool X11WakeupsNeedGuard() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

void GuardAgainstStaleWakeups() {
  if (!X11WakeupsNeedGuard()) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (set) {
    ErrorHandler previous = set(Guard);
    if (previous != Guard) g_previous = previous;
  }
  dlclose(xlib);  // only drops our reference; SDL keeps the library loaded
}
