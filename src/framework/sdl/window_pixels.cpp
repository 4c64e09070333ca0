/*
 * Provides a surface to draw a window's contents into and brings the changed rectangles to the
 * screen. Surface picks the way on first use: SDL's window surface if it can be had, else a
 * surface of its own, shown through a streaming texture and a renderer. The caller draws into what
 * Surface returned and then passes the changed rectangles to Update. After Invalidate the old
 * pointer must not be used; the next Surface call gets a new one, and a fallback to the renderer
 * stays in force.
 */
#include "framework/sdl/window_pixels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct WindowPixels::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // SDL's window surface, or own when renderer is set
  bool own = false;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool windowSurfaceFailed = RendererPresentForced();
  bool complained = false;
  std::string why;  // why the window surface was not used

  // The renderer is kept, so MakeOwn can use it again for the next texture. A surface that is not
  // `own` belongs to SDL and is merely forgotten.
  void DropOwn() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (own && surface) SDL_FreeSurface(surface);
    surface = nullptr;
    own = false;
  }
  SDL_Surface* MakeOwn();
};

SDL_Surface* WindowPixels::Impl::MakeOwn() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    why += std::string("; no renderer: ") + SDL_GetError();
    return nullptr;
  }
  // Texture and surface share size and format, so Update can use the same rectangle for both and
  // copy rows unconverted. Red is in bits 16 to 23, the swapped layout for CopyToSurface.
  texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  own = surface != nullptr;
  if (!texture || !surface) {
    why += std::string("; no streaming texture: ") + SDL_GetError();
    // One of the two may have been made; DropOwn frees whichever exists.
    DropOwn();
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  return surface;
}

WindowPixels::WindowPixels(SDL_Window* window) : impl_(std::make_unique<Impl>()) {
  impl_->window = window;
  if (impl_->windowSurfaceFailed) impl_->why = "BRANODOL_PRESENT=renderer";
}

WindowPixels::~WindowPixels() {
  // The texture has to go first, because destroying a renderer also frees its textures.
  impl_->DropOwn();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
}

SDL_Surface* WindowPixels::Surface() {
  Impl& d = *impl_;
  if (d.surface) return d.surface;
  if (!d.window) return nullptr;
  if (!d.windowSurfaceFailed) {
    d.surface = SDL_GetWindowSurface(d.window);
    if (d.surface) return d.surface;
    // Once failed, it fails for good: SDL decides the framebuffer once per driver.
    d.windowSurfaceFailed = true;
    d.why = std::string("no window surface: ") + SDL_GetError();
  }
  if (d.MakeOwn()) return d.surface;
  if (!d.complained) {
    d.complained = true;
    std::fprintf(stderr, "branodol: cannot draw into a window: %s\n", d.why.c_str());
  }
  return nullptr;
}

void WindowPixels::Update(const SDL_Rect* rects, int count) {
  Impl& d = *impl_;
  // After Invalidate there is nothing to send until Surface has been called again.
  if (!d.surface || count <= 0) return;
  if (!d.own) {
    SDL_UpdateWindowSurfaceRects(d.window, rects, count);
    return;
  }
  const int bytes = d.surface->format->BytesPerPixel;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // The address of the rectangle's first pixel: with a pitch of 2560 and 4-byte pixels, (10, 4)
    // lies at 4 * 2560 + 10 * 4 = 10280.
    const auto* at =
        static_cast<const uint8_t*>(d.surface->pixels) + r.y * d.surface->pitch + r.x * bytes;
    SDL_UpdateTexture(d.texture, &r, at, d.surface->pitch);
  }
  // The back buffer holds nothing certain after a present: the whole window is copied each time.
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
  SDL_RenderPresent(d.renderer);
}

void WindowPixels::Invalidate() {
  Impl& d = *impl_;
  if (d.own) {
    d.DropOwn();
  } else {
    // SDL owns its window surface, so it is not freed here.
    d.surface = nullptr;
  }
}

std::string WindowPixels::Way() const {
  const Impl& d = *impl_;
  if (!d.own) return "SDL's window surface";
  SDL_RendererInfo info{};
  std::string name =
      d.renderer && SDL_GetRendererInfo(d.renderer, &info) == 0 && info.name ? info.name : "?";
  return "SDL's renderer (" + name + ") and a streaming texture: " + d.why;
}

bool RendererPresentForced() {
  const char* path = std::getenv("BRANODOL_PRESENT");
  return path && std::strcmp(path, "renderer") == 0;
}
