// The pixels of one SDL window and their way to the screen. Where the video driver gives the
// window a software surface, that is SDL's window surface. SDL 2.26 on Wayland has none, so there
// (or with BRANODOL_PRESENT=renderer) the window gets a surface of our own, uploaded through a
// streaming texture of an SDL renderer and copied onto the window one to one: the texture is as
// large as the window, so nothing is ever scaled, filtered or blended.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

class WindowPixels {
 public:
  explicit WindowPixels(SDL_Window* window);
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // The window's pixels to write into, as large as the window; null when neither way can be
  // had (said on stderr once, not at every present).
  SDL_Surface* Surface();
  // Shows these rectangles of the surface in the window.
  void Update(const SDL_Rect* rects, int count);
  // The window changed size: the next Surface() is made anew and holds nothing.
  void Invalidate();
  // Which way the pixels go, for the message BRANODOL_PRESENT asks for.
  std::string Way() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when the environment asks for the renderer's way (BRANODOL_PRESENT=renderer).
bool RendererPresentForced();
