// Uploads to the main window on X11 that do not wait for the X server. SDL's own framebuffer
// ends every upload with a round trip (XSync), so each present waited for the server to copy the
// pixels and answer. Here the window's client area lives in a shared-memory image of our own, on
// a display connection of our own (so that SDL's event loop never sees our completion events);
// an upload sends the changed rectangles and flushes, and only a later write into the image
// waits, for the server to have finished reading it, which after a frame's pause it long has.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

class X11Present {
 public:
  // The path for `window` (width x height pixels), or null when it cannot be used, with the
  // reason in `why`: SDL does not run on X11, the display has no usable shared memory (a remote
  // display), the window's visual is not 24-bit TrueColor in 32-bit pixels, or the environment
  // asks for one of SDL's paths (BRANODOL_PRESENT=sdl or renderer).
  static std::unique_ptr<X11Present> Open(SDL_Window* window, int width, int height,
                                          std::string& why);
  // The same for a window that shows a width x height image enlarged `scale` times (at least 2)
  // with its top left at (x, y): the image stays that small and the server enlarges each upload
  // itself, pixel for pixel (X Render, nearest pixel), so the program does not hold the window's
  // pixels `scale` x `scale` times over. Null, with `why`, also when the server has no X Render.
  static std::unique_ptr<X11Present> OpenScaled(SDL_Window* window, int width, int height,
                                                int scale, int x, int y, std::string& why);
  ~X11Present();
  X11Present(const X11Present&) = delete;
  X11Present& operator=(const X11Present&) = delete;

  // The image as a surface to write into, once the server no longer reads it.
  SDL_Surface* Writable();
  // Sends these rectangles of the image to the window, without waiting for them to arrive.
  void Upload(const SDL_Rect* rects, int count);
  // Has the server fill these rectangles of the window (in its own pixels, whatever the scale)
  // with black itself: the image is not read.
  void Blacken(const SDL_Rect* rects, int count);

 private:
  struct Impl;
  explicit X11Present(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// True when the environment asks for one of SDL's own upload paths (BRANODOL_PRESENT=sdl for
// the window surface, =renderer for a renderer's streaming texture), and whether
// the host should say which path it took (BRANODOL_PRESENT is set at all).
bool SdlPresentForced();
bool PresentPathAsked();
