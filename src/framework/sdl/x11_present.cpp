#include "framework/sdl/x11_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace {

// Errors of one request sequence on our own connection, caught while the segment is attached:
// a server that cannot reach our memory (another machine) answers the attach with an error,
// which must not end the program. Errors on any other connection go on to the handler before.
Display* g_trapped = nullptr;
bool g_trapFired = false;
XErrorHandler g_beforeTrap = nullptr;

int Trap(Display* display, XErrorEvent* error) {
  if (display == g_trapped) {
    g_trapFired = true;
    return 0;
  }
  return g_beforeTrap ? g_beforeTrap(display, error) : 0;
}

// Runs `requests` and waits for the server to answer them; false when any failed.
template <typename Requests>
bool Succeeds(Display* display, Requests requests) {
  g_trapped = display;
  g_trapFired = false;
  g_beforeTrap = XSetErrorHandler(Trap);
  requests();
  XSync(display, False);
  XSetErrorHandler(g_beforeTrap);
  g_trapped = nullptr;
  return !g_trapFired;
}

}  // namespace

struct X11Present::Impl {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  int completionType = 0;
  int inFlight = 0;  // uploads the server has not yet said it is done with
  SDL_Surface* surface = nullptr;
  // Enlarged by the server: the image goes to a pixmap of its size first, and from there, through
  // a picture that samples the nearest pixel, onto the window at (x, y).
  int scale = 1;
  int x = 0, y = 0;
  Pixmap pixmap = 0;
  Picture source = 0;
  Picture target = 0;

  ~Impl();
  bool Open(SDL_Window* sdlWindow, int width, int height, std::string& why);
  bool Enlarge(int width, int height, std::string& why);
  void TakeCompletions();
};

bool X11Present::Impl::Open(SDL_Window* sdlWindow, int width, int height, std::string& why) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
    why = "the window is not an X11 window";
    return false;
  }
  window = info.info.x11.window;
  display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!display) {
    why = "cannot open a second connection to the display";
    return false;
  }
  if (!XShmQueryExtension(display)) {
    why = "the display has no shared memory (MIT-SHM)";
    return false;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
    why = "the window's attributes cannot be read";
    return false;
  }
  // SDL takes a DirectColor visual where there is one (for gamma ramps); its pixels are laid out
  // as TrueColor's, and SDL's own surface writes the same values into it.
  const Visual* visual = attributes.visual;
  if (attributes.depth != 24 || (visual->c_class != TrueColor && visual->c_class != DirectColor)) {
    why = "the window's visual is not 24-bit TrueColor";
    return false;
  }
  image = XShmCreateImage(display, attributes.visual, 24, ZPixmap, nullptr, &segment,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
  const int hostOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  if (!image || image->bits_per_pixel != 32 || image->byte_order != hostOrder) {
    why = "the window's pixels are not 32-bit in this processor's byte order";
    return false;
  }
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    why = "no shared memory segment";
    return false;
  }
  void* memory = shmat(segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    why = "the shared memory segment cannot be mapped";
    return false;
  }
  segment.shmaddr = image->data = static_cast<char*>(memory);
  segment.readOnly = False;
  attached = Succeeds(display, [this] { XShmAttach(display, &segment); });
  // Gone as soon as both sides let go of it, even if the program is killed.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    why = "the display cannot attach our shared memory (a remote display?)";
    return false;
  }
  gc = XCreateGC(display, window, 0, nullptr);
  completionType = XShmGetEventBase(display) + ShmCompletion;
  surface = SDL_CreateRGBSurfaceFrom(
      image->data, width, height, 32, image->bytes_per_line, static_cast<Uint32>(visual->red_mask),
      static_cast<Uint32>(visual->green_mask), static_cast<Uint32>(visual->blue_mask), 0);
  if (!surface) {
    why = std::string("no surface over the image: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool X11Present::Impl::Enlarge(int width, int height, std::string& why) {
  int event = 0, error = 0;
  if (!XRenderQueryExtension(display, &event, &error)) {
    why = "the display has no X Render to enlarge the image";
    return false;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
  if (!format) {
    why = "X Render has no format for the window's visual";
    return false;
  }
  pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 24);
  const bool made = Succeeds(display, [&] {
    source = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    target = XRenderCreatePicture(display, window, format, 0, nullptr);
    // Each window pixel takes the image pixel its centre falls into: whole blocks, no blending.
    XTransform shrink{};
    shrink.matrix[0][0] = XDoubleToFixed(1.0 / scale);
    shrink.matrix[1][1] = XDoubleToFixed(1.0 / scale);
    shrink.matrix[2][2] = XDoubleToFixed(1.0);
    XRenderSetPictureTransform(display, source, &shrink);
    XRenderSetPictureFilter(display, source, FilterNearest, nullptr, 0);
  });
  if (!made) why = "X Render refused the pictures that enlarge the image";
  return made;
}

X11Present::Impl::~Impl() {
  if (surface) SDL_FreeSurface(surface);
  if (display) {
    if (source) XRenderFreePicture(display, source);
    if (target) XRenderFreePicture(display, target);
    if (pixmap) XFreePixmap(display, pixmap);
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);  // the server lets go of the segment before we unmap it
    }
    if (gc) XFreeGC(display, gc);
  }
  if (image) {
    image->data = nullptr;  // the segment is not XDestroyImage's to free
    XDestroyImage(image);
  }
  if (segment.shmaddr) shmdt(segment.shmaddr);
  if (display) XCloseDisplay(display);
}

// Counts the completions that have come in, without blocking.
void X11Present::Impl::TakeCompletions() {
  while (inFlight > 0 && XEventsQueued(display, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == completionType) --inFlight;
  }
}

std::unique_ptr<X11Present> X11Present::Open(SDL_Window* window, int width, int height,
                                             std::string& why) {
  if (SdlPresentForced()) {
    why = std::string("BRANODOL_PRESENT=") + std::getenv("BRANODOL_PRESENT");
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    why = std::string("the video driver is ") + (driver ? driver : "none");
    return nullptr;
  }
  if (!window || width <= 0 || height <= 0) {
    why = "no window";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (!impl->Open(window, width, height, why)) return nullptr;
  return std::unique_ptr<X11Present>(new X11Present(std::move(impl)));
}

std::unique_ptr<X11Present> X11Present::OpenScaled(SDL_Window* window, int width, int height,
                                                   int scale, int x, int y, std::string& why) {
  std::unique_ptr<X11Present> present = Open(window, width, height, why);
  if (!present) return nullptr;
  Impl& d = *present->impl_;
  d.scale = scale;
  d.x = x;
  d.y = y;
  if (!d.Enlarge(width, height, why)) return nullptr;
  return present;
}

X11Present::X11Present(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Present::~X11Present() = default;

SDL_Surface* X11Present::Writable() {
  Impl& d = *impl_;
  if (d.inFlight > 0) d.TakeCompletions();
  if (d.inFlight > 0) {
    // The server may still be reading the image. Once it has answered a round trip it has
    // carried out every upload before it; their completions are then all queued.
    XSync(d.display, False);
    d.TakeCompletions();
    d.inFlight = 0;
  }
  return d.surface;
}

void X11Present::Upload(const SDL_Rect* rects, int count) {
  Impl& d = *impl_;
  const Drawable into = d.pixmap ? d.pixmap : d.window;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    XShmPutImage(d.display, into, d.gc, d.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), True);
    ++d.inFlight;
    if (d.pixmap) {
      const int s = d.scale;
      XRenderComposite(d.display, PictOpSrc, d.source, None, d.target, r.x * s, r.y * s, 0, 0,
                       d.x + r.x * s, d.y + r.y * s, static_cast<unsigned>(r.w * s),
                       static_cast<unsigned>(r.h * s));
    }
  }
  XFlush(d.display);
}

void X11Present::Blacken(const SDL_Rect* rects, int count) {
  Impl& d = *impl_;
  XSetForeground(d.display, d.gc, 0);  // black in the 24-bit pixels the image holds too
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    XFillRectangle(d.display, d.window, d.gc, r.x, r.y, static_cast<unsigned>(r.w),
                   static_cast<unsigned>(r.h));
  }
  XFlush(d.display);
}

bool SdlPresentForced() {
  const char* path = std::getenv("BRANODOL_PRESENT");
  return path && (std::strcmp(path, "sdl") == 0 || std::strcmp(path, "renderer") == 0);
}

bool PresentPathAsked() {
  const char* path = std::getenv("BRANODOL_PRESENT");
  return path && *path;
}
