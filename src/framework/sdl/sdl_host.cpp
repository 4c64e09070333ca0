// The SDL host: one window holding the menu bar, the view and the status bar, drawn into the
// window's pixels (window_pixels.h, or our own X11 image), and the window's message queue. The
// window's client area is composed from three sources kept here: the bars' own surfaces, the view's
// pixels as last presented and, over the view, the open drop-down menu, so any part of the window
// can be recomposed at any time.
//
// A present touches only what changed: the areas the frame's bitmap logged since it was last
// presented, and of those only the 16-pixel chunks that differ from what the view shows, are
// copied into the view's pixels, converted into the window surface and uploaded. On X11 the
// window surface is our own shared-memory image and an upload does not wait for the server
// (x11_present.h); elsewhere, or when that cannot be had, it is SDL's.
//
// In full screen the window is larger than the client area: that is shown at the largest whole
// scale that fits, centred, on black. The canvas is the client area's part of the window's pixels.
#include "framework/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/sdl/deadline_wait.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/idle_hook_model.h"
#include "framework/sdl/pad_plug_watch.h"
#include "framework/sdl/pause_clock.h"
#include "framework/sdl/sdl_audio.h"
#include "framework/sdl/sdl_dialog.h"
#include "framework/sdl/sdl_gamepads.h"
#include "framework/sdl/sdl_keys.h"
#include "framework/sdl/sdl_present.h"
#include "framework/sdl/sdl_window_x11.h"
#include "framework/sdl/virtual_pads.h"
#include "framework/sdl/window_pixels.h"
#include "framework/sdl/x11_present.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/menu_bar.h"
#include "framework/widgets/status_bar.h"
#include "render/raster/view_copy.h"

namespace {

constexpr COLORREF kUnpaintedView = RGB(0, 0, 0);  // the view before its first present
// SDL notices a pad plugged in only when it looks, which a wait on the window system alone
// would put off until the next key or mouse move. It looks this often for a while after the
// pads' folder changed (the device may need that long to be ready), and where that folder
// cannot be watched.
constexpr uint64_t kPadPlugCheckMs = 250;
constexpr uint64_t kPadPlugSettleMs = 3000;
constexpr uint32_t kMessageBoxIdleMs = 1000;  // a message box's idle turns with nothing else due

CRect Offset(const CRect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// A driver that shows nothing, which SDL falls back to when no display answers.
bool ShowsNothing(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

struct SdlHost::Impl {
  explicit Impl(SdlHostOptions o) : options(o), keys(nullptr) {}

  SdlHostOptions options;
  std::function<void(bool)> tellFullscreen;
  bool sdlStarted = false;
  IHostEvents* events = nullptr;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  Uint32 windowId = 0;
  std::unique_ptr<X11Present> x11;          // our own uploads, when they can be had
  bool serverScales = false;                // x11 holds the client area unscaled
  std::unique_ptr<WindowPixels> sdlPixels;  // SDL's way otherwise
  bool pathChosen = false;
  bool pathSaid = false;
  std::string noX11;  // why our own uploads could not be had
  // The window's pixels as last fetched, and the client area's part of them; `fresh` asks for
  // the whole window to be composed again.
  SDL_Surface* target = nullptr;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> canvasView;
  SDL_Surface* canvas = nullptr;
  bool fresh = true;
  int scale = 1;          // as shown now
  int windowedScale = 1;  // out of full screen, and the dialogs': as asked, or what fits
  bool fullscreen = false;
  int originX = 0;  // where the client area starts in the window, in its pixels
  int originY = 0;

  // Layout of the client area, unscaled: menu bar, view, status bar from top to bottom.
  int width = 0;
  int viewTop = 0;
  int viewHeight = 0;
  int statusTop = 0;
  int height = 0;

  std::unique_ptr<MenuBar> menu;
  std::unique_ptr<StatusBar> status;
  CBitmap menuPixels;
  CBitmap statusPixels;
  CBitmap dropPixels;
  CRect dropArea;  // where the drop-down is shown, window coordinates

  ViewCopy view;  // the view's pixels as the window shows them; black before the first present
  std::vector<CRect> boxes;
  std::vector<SDL_Rect> lastUpload;

  KeyTranslator keys;
  std::deque<Message> queue;
  std::deque<SDL_Event> pending;  // events that came in during a pause, not yet handled
  DeadlineWait wait;              // the pauses', on the main window's connection once it is up
  PauseClock pauses;
  bool closed = false;
  bool mapped = false;        // the window is on the screen
  bool paintPending = false;  // an expose came; the paint message follows the other input
  std::unique_ptr<SdlAudio> audio;
  SdlGamepads pads;
  PadPlugWatch plugs;
  // Wake's event: its type, and whether one is in the queue still.
  Uint32 wakeEvent = 0;
  std::atomic<bool> wakeQueued{false};
  // Takes a wake-up out of the queue; true when `event` was one.
  bool TakeWake(const SDL_Event& event) {
    if (wakeEvent == 0 || event.type != wakeEvent) return false;
    wakeQueued = false;
    return true;
  }
  // NextPadMs as IdleDueMs counts it.
  uint32_t PadDueMs() const;
  std::unique_ptr<VirtualPads> padScript;  // the test aid, when BRANODOL_PAD_SCRIPT names one
  std::function<PadTurn()> padTurn;
  int dialogsOpen = 0;

  int Scale() const { return scale; }
  // Where the client area lies in the pixels we write: at scale 1 in the top left corner when
  // the server enlarges our image, else in the window's own place, `scale` times.
  int PixelScale() const { return serverScales ? 1 : scale; }
  int PixelX() const { return serverScales ? 0 : originX; }
  int PixelY() const { return serverScales ? 0 : originY; }
  void BlackBorders();
  // A window position in client-area pixels; -1 outside of it to the left or top.
  int Unscaled(int v, int origin) const { return v < origin ? -1 : (v - origin) / scale; }
  bool IsMain(Uint32 id) const { return id == 0 || id == windowId; }

  SDL_Surface* Surface();
  void ChoosePath();
  void MakeCanvas();
  void Upload(std::vector<SDL_Rect>& rects);
  void Layout();
  void Resized();
  void ToggleFullscreen();
  void Compose(const CRect& area);
  void Show(const CRect* areas, int count);
  void Present(const CBitmap& pixels, const CRect& area);
  void RedrawWindow();
  void DrawMenu();
  void DrawStatus();
  void ApplyMenu(const MenuBar::Result& result);
  void UpdateLocks();
  void PostPaint();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleMouse(const SDL_Event& event);
  void Apply(const KeyTranslator::Result& result);
  bool Foreign(const SDL_Event& event);
  PadTurn PadTurnNow() const { return padTurn ? padTurn() : PadTurn::kEither; }
  // The pad script's steps and the pads' repeats that are due now.
  void PadsDue();
  // When PadsDue has something to do next.
  std::optional<uint64_t> NextPadMs(uint64_t now) const;
  // Sees every key event as SDL receives it, whichever window has the keyboard and whether the
  // game waits, pauses or runs a dialog: the lock indicators follow at once.
  static int WatchKeys(void* self, SDL_Event* event);
  bool watching = false;
  void RestoreFocus();
};

void SdlHost::Impl::ChoosePath() {
  pathChosen = true;
  x11.reset();
  if (sdlPixels) return;  // SDL's way, once taken, stays
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  // Enlarged, the window's pixels would be scale x scale times the client area's (47 MB at 4):
  // the server enlarges the client area's instead, where it can.
  serverScales = false;
  if (scale > 1) {
    x11 = X11Present::OpenScaled(window.get(), width, height, scale, originX, originY, noX11);
    serverScales = x11 != nullptr;
  }
  if (!x11) x11 = X11Present::Open(window.get(), w, h, noX11);
  if (!x11) sdlPixels = std::make_unique<WindowPixels>(window.get());
}

void SdlHost::Impl::MakeCanvas() {
  canvasView.reset();
  canvas = target;
  const int w = std::min(width * PixelScale(), target->w - PixelX());
  const int h = std::min(height * PixelScale(), target->h - PixelY());
  if (PixelX() == 0 && PixelY() == 0 && w == target->w && h == target->h) return;
  const int bytes = target->format->BytesPerPixel;
  auto* at = static_cast<uint8_t*>(target->pixels) +
             static_cast<ptrdiff_t>(PixelY()) * target->pitch +
             static_cast<ptrdiff_t>(PixelX()) * bytes;
  canvasView.reset(SDL_CreateRGBSurfaceWithFormatFrom(at, std::max(w, 0), std::max(h, 0),
                                                      target->format->BitsPerPixel, target->pitch,
                                                      target->format->format));
  canvas = canvasView.get();
}

// Every write into the window's pixels gets them here: our image must first be free of uploads
// the server may still be reading.
SDL_Surface* SdlHost::Impl::Surface() {
  if (!window) return nullptr;
  if (!pathChosen) ChoosePath();
  SDL_Surface* pixels = x11 ? x11->Writable() : sdlPixels->Surface();
  if (!pixels) return nullptr;
  if (!pathSaid && PresentPathAsked()) {
    pathSaid = true;
    std::string way = x11 ? "our own X11 shared memory" : sdlPixels->Way();
    if (serverScales) way += ", enlarged by the server";
    if (!x11 && way.find(noX11) == std::string::npos) way += "; " + noX11;
    std::fprintf(stderr, "branodol: frames reach the window through %s\n", way.c_str());
  }
  if (pixels == target && canvas && !fresh) return canvas;
  target = pixels;
  fresh = false;
  MakeCanvas();
  if (!canvas) return nullptr;
  // New pixels hold nothing yet: black around the client area, and the client area composed.
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  Compose({0, 0, width, height});
  return canvas;
}

void SdlHost::Impl::Upload(std::vector<SDL_Rect>& rects) {
  if (rects.empty()) return;
  lastUpload = rects;
  if (x11) {
    x11->Upload(rects.data(), static_cast<int>(rects.size()));
  } else {
    sdlPixels->Update(rects.data(), static_cast<int>(rects.size()));
  }
}

void SdlHost::Impl::Compose(const CRect& area) {
  SDL_Surface* into = Surface();
  if (!into) return;
  const CRect menuBand = area.Intersect({0, 0, width, viewTop});
  if (!menuBand.IsEmpty()) {
    CopyToSurface(menuPixels, menuBand, into, menuBand.left, menuBand.top, PixelScale());
  }
  const CRect viewBand = area.Intersect({0, viewTop, width, statusTop});
  if (!viewBand.IsEmpty()) {
    const CRect inView = Offset(viewBand, 0, -viewTop);
    if (view.Presented()) {
      CopyToSurface(view.Pixels(), inView, into, viewBand.left, viewBand.top, PixelScale());
    } else {
      FillSurface(into, viewBand, kUnpaintedView, PixelScale());
    }
  }
  const CRect statusBand = area.Intersect({0, statusTop, width, height});
  if (!statusBand.IsEmpty()) {
    CopyToSurface(statusPixels, Offset(statusBand, 0, -statusTop), into, statusBand.left,
                  statusBand.top, PixelScale());
  }
  const CRect dropBand = area.Intersect(dropArea);
  if (!dropBand.IsEmpty()) {
    CopyToSurface(dropPixels, Offset(dropBand, -dropArea.left, -dropArea.top), into, dropBand.left,
                  dropBand.top, PixelScale());
  }
}

void SdlHost::Impl::Show(const CRect* areas, int count) {
  if (!mapped || ((!canvas || fresh) && !Surface())) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const CRect r = areas[i].Intersect({0, 0, width, height});
    if (r.IsEmpty()) continue;
    const int s = PixelScale();
    SDL_Rect shown{PixelX() + r.left * s, PixelY() + r.top * s, r.Width() * s, r.Height() * s};
    const SDL_Rect all{0, 0, target->w, target->h};
    if (SDL_IntersectRect(&shown, &all, &shown)) rects.push_back(shown);
  }
  Upload(rects);
}

void SdlHost::Impl::Present(const CBitmap& pixels, const CRect& area) {
  if (!view.Present(pixels, area, boxes)) return;
  for (CRect& box : boxes) {
    box = Offset(box, 0, viewTop);
    Compose(box);
  }
  Show(boxes.data(), static_cast<int>(boxes.size()));
}

void SdlHost::Impl::RedrawWindow() {
  if (!Surface() || !mapped) return;
  if (!view.Presented() && x11) {
    // The view has nothing to show yet: the server paints it and the black around the client
    // area itself, so that the first present need not wait for the server to read them first.
    const CRect bars[2] = {{0, 0, width, viewTop}, {0, statusTop, width, height}};
    Show(bars, 2);
    const SDL_Rect view{originX, originY + viewTop * Scale(), width * Scale(),
                        viewHeight * Scale()};
    x11->Blacken(&view, 1);
    BlackBorders();
    return;
  }
  std::vector<SDL_Rect> all{{0, 0, target->w, target->h}};
  Upload(all);
  if (serverScales) BlackBorders();  // our pixels hold only the client area
}

// The server paints the window's black around the client area (in full screen) itself.
void SdlHost::Impl::BlackBorders() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  const int right = originX + width * Scale(), bottom = originY + height * Scale();
  const SDL_Rect black[4] = {
      {0, 0, w, originY},
      {0, bottom, w, h - bottom},
      {0, originY, originX, height * Scale()},
      {right, originY, w - right, height * Scale()},
  };
  x11->Blacken(black, 4);
}

void SdlHost::Impl::Layout() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  scale = fullscreen ? std::max(1, std::min(w / width, h / height)) : windowedScale;
  originX = std::max(0, (w - width * scale) / 2);
  originY = std::max(0, (h - height * scale) / 2);
}

// The window's size changed (or may have): new pixels of the new size, the layout again.
void SdlHost::Impl::Resized() {
  Layout();
  if (x11) pathChosen = false;  // its image has the old size
  if (sdlPixels) sdlPixels->Invalidate();
  target = nullptr;
  fresh = true;
  RedrawWindow();
}

void SdlHost::Impl::ToggleFullscreen() {
  fullscreen = !fullscreen;
  ApplyMenu(menu->Close());
  SDL_SetWindowFullscreen(window.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // The size change may come as an event or not at all (no window manager): either way, again.
  Resized();
  PostPaint();
  if (tellFullscreen) tellFullscreen(fullscreen);
}

void SdlHost::Impl::DrawMenu() {
  DrawMenuPixels(*menu, menuPixels, dropPixels);
}

void SdlHost::Impl::DrawStatus() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&statusPixels);
  status->DrawBar(dc);
}

void SdlHost::Impl::ApplyMenu(const MenuBar::Result& result) {
  if (result.changed) {
    DrawMenu();
    // The view comes back where the old drop-down was; the new one goes over it.
    const CRect areas[3] = {{0, 0, width, viewTop}, dropArea, menu->DropDownRect()};
    dropArea = areas[2];
    for (const CRect& r : areas) Compose(r);
    Show(areas, 3);
  }
  if (result.command) {
    queue.push_back({Message::Kind::kCommand, static_cast<uint32_t>(*result.command)});
  }
}

void SdlHost::Impl::UpdateLocks() {
  if (!status) return;
  const SDL_Keymod mod = SDL_GetModState();
  if (!status->SetLocks((mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0, (mod & KMOD_SCROLL) != 0)) {
    return;
  }
  DrawStatus();
  const CRect bar{0, statusTop, width, height};
  Compose(bar);
  Show(&bar, 1);
}

void SdlHost::Impl::PostPaint() {
  paintPending = true;
}

void SdlHost::Impl::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      RedrawWindow();
      PostPaint();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Resized();
      PostPaint();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      queue.push_back({Message::Kind::kClose});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      UpdateLocks();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ApplyMenu(menu->Close());
      break;
    default:
      break;
  }
}

void SdlHost::Impl::HandleMouse(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        MenuBar::Result result;
        menu->MouseDown(Unscaled(event.button.x, originX), Unscaled(event.button.y, originY),
                        result);
        ApplyMenu(result);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        ApplyMenu(
            menu->MouseUp(Unscaled(event.button.x, originX), Unscaled(event.button.y, originY)));
      }
      break;
    case SDL_MOUSEMOTION:
      ApplyMenu(
          menu->MouseMove(Unscaled(event.motion.x, originX), Unscaled(event.motion.y, originY)));
      break;
    default:
      break;
  }
}

void SdlHost::Impl::Apply(const KeyTranslator::Result& result) {
  for (const Message& m : result.messages) queue.push_back(m);
  if (result.toggleMenu) ApplyMenu(menu->ToggleFromKeyboard());
  if (result.menuKey != 0) ApplyMenu(menu->Key(result.menuKey));
  if (result.toggleFullscreen) ToggleFullscreen();
}

void SdlHost::Impl::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.windowID == windowId) HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      if (IsMain(event.key.windowID)) Apply(keys.KeyDown(event.key, menu->IsOpen()));
      break;
    case SDL_KEYUP:
      if (IsMain(event.key.windowID)) Apply(keys.KeyUp(event.key));
      break;
    case SDL_TEXTINPUT:
      if (IsMain(event.text.windowID)) Apply(keys.Text(event.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID == windowId) HandleMouse(event);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID == windowId) HandleMouse(event);
      break;
    default: {
      // SDL_QUIT follows the close box's own event; the rest is not ours, but for the pads.
      // An open menu takes the keyboard's keys, and the pads' go nowhere meanwhile.
      std::vector<Message> keys;
      pads.Handle(event, PadTurnNow(), keys);
      if (!menu->IsOpen()) queue.insert(queue.end(), keys.begin(), keys.end());
      break;
    }
  }
}

void SdlHost::Impl::PadsDue() {
  const uint64_t now = SDL_GetTicks64();
  if (padScript) padScript->Run(now, {pads, PadTurnNow(), dialogsOpen > 0});
  std::vector<Message> keys;
  pads.Tick(now, PadTurnNow(), keys);
  // Neither a dialog's nor an open menu's time: the main window takes no keys meanwhile.
  if (dialogsOpen == 0 && !(menu && menu->IsOpen())) {
    queue.insert(queue.end(), keys.begin(), keys.end());
  }
}

std::optional<uint64_t> SdlHost::Impl::NextPadMs(uint64_t now) const {
  std::optional<uint64_t> next = pads.NextRepeatMs();
  if (padScript) {
    const std::optional<uint64_t> step = padScript->NextMs(now);
    if (step && (!next || *step < *next)) next = step;
  }
  const bool plugsUnsettled = !plugs.Watching() || now < plugs.ChangedMs() + kPadPlugSettleMs;
  if (pads.Started() && plugsUnsettled && (!next || now + kPadPlugCheckMs < *next))
    next = now + kPadPlugCheckMs;
  return next;
}

uint32_t SdlHost::Impl::PadDueMs() const {
  const uint64_t now = SDL_GetTicks64();
  const std::optional<uint64_t> next = NextPadMs(now);
  if (!next) return IHost::kWaitForever;
  return *next > now ? static_cast<uint32_t>(std::min<uint64_t>(*next - now, INT32_MAX)) : 0;
}

bool SdlHost::Impl::Foreign(const SDL_Event& event) {
  if (TakeWake(event)) return false;  // the dialog's OnIdle follows every event
  // A pad's keys do not reach the game while a dialog is open (nor do the keyboard's), but its
  // Start button is the dialog's Enter, and pads come and go.
  std::vector<Message> dropped;
  const SdlGamepads::Result pad = pads.Handle(event, PadTurnNow(), dropped);
  if (pad.handled) return pad.start;
  // The main window takes no input while a dialog is open, but it still repaints.
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId) {
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Resized();
      } else {
        RedrawWindow();
      }
      if (events) events->PaintNow();
    }
  }
  return false;
}

int SdlHost::Impl::WatchKeys(void* self, SDL_Event* event) {
  if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
    static_cast<Impl*>(self)->UpdateLocks();
  }
  return 0;
}

void SdlHost::Impl::RestoreFocus() {
  // The owner is active again once its dialog is gone, as on every desktop; without a window
  // manager nobody else would give it the keyboard back.
  if (!window) return;
  SDL_RaiseWindow(window.get());
  SDL_SetWindowInputFocus(window.get());
  SDL_StartTextInput();
  UpdateLocks();
}

void SdlHost::OnFullscreen(std::function<void(bool fullscreen)> tell) {
  impl_->tellFullscreen = std::move(tell);
}

SdlHost::SdlHost(SdlHostOptions options) : impl_(std::make_unique<Impl>(options)) {
  if (impl_->options.scale < 1) impl_->options.scale = 1;
}

SdlHost::~SdlHost() {
  if (impl_->watching) SDL_DelEventWatch(&Impl::WatchKeys, impl_.get());
  impl_->plugs.Stop();
  impl_->padScript.reset();
  impl_->pads.Stop();
  impl_->audio.reset();
  impl_->canvasView.reset();
  impl_->x11.reset();  // before its window
  impl_->sdlPixels.reset();
  impl_->window.reset();
  // On X11, SDL_Quit puts Xlib's default error handler back before it closes its connections,
  // so a stale wake-up's BadWindow (see sdl_window_x11.h) would end the process with status 1
  // after an orderly close. The X server lets go of everything when the process ends, so video
  // stays up there; a later host in the same process only counts SDL_Init up again.
  if (impl_->sdlStarted && !X11WakeupsNeedGuard()) SDL_Quit();
}

bool SdlHost::Init() {
  // SIGINT and SIGTERM end the process as they do for any program, even inside a dialog.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The font engine starts while SDL opens the display: each takes tens of milliseconds and
  // neither needs the other. The bars measure with the default font, the dialogs with theirs.
  CFont dialogFont;
  dlg::CreateDialogFont(&dialogFont, impl_->options.scale);
  std::thread fonts(WarmUpTtfFonts, std::vector<FontRequest>{
                                        DefaultFont(),
                                        dlg::DialogFontRequest(dialogFont),
                                    });
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  fonts.join();
  if (!started) {
    std::fprintf(stderr, "branodol: cannot open a window: %s\n", SDL_GetError());
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "branodol: no display is set (DISPLAY is empty)\n");
    }
    return false;
  }
  impl_->sdlStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (ShowsNothing(driver) && !(asked && *asked)) {
    // SDL takes these when no display answers: the game would run unseen.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string where = x && *x   ? std::string("DISPLAY=") + x
                              : wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                        : std::string("the display");
    std::fprintf(stderr, "branodol: no display is available: %s does not answer\n", where.c_str());
    return false;
  }
  // The accelerated window surface goes through OpenGL, which costs about 10 ms a present
  // without a GPU; X11's software framebuffer uses shared memory. Other drivers (Wayland) have
  // no software framebuffer: SDL's texture one is all there is.
  if (driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  GuardAgainstStaleWakeups();
  std::string why;
  if (!VirtualPads::FromEnvironment(impl_->padScript, why)) {
    std::fprintf(stderr, "branodol: pad script: %s\n", why.c_str());
    return false;
  }
  // SDL takes no presses from pads while none of its windows has the keyboard; a scripted
  // run on a bare X server may not give it.
  if (impl_->padScript) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  impl_->pads.Start();
  impl_->wakeEvent = SDL_RegisterEvents(1);
  if (impl_->wakeEvent == static_cast<Uint32>(-1)) impl_->wakeEvent = 0;
  if (impl_->pads.Started()) impl_->plugs.Start([this] { Wake(); });
  return true;
}

void SdlHost::SetGamepadTurn(std::function<PadTurn()> turn) {
  impl_->padTurn = std::move(turn);
}

namespace {

// The window's icon, the application's picture; its white is see-through.
void SetIcon(SDL_Window* window, const PictureView& picture) {
  if (picture.IsEmpty()) return;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (picture.pixels.size() < count) return;
  std::vector<uint32_t> argb(count);
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint32_t c = picture.pixels[i] & 0xFFFFFF;
    const uint32_t alpha = c == 0xFFFFFF ? 0 : 0xFF000000u;
    argb[i] = alpha | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      argb.data(), picture.width, picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

bool SdlHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  Impl& d = *impl_;
  d.events = events;
  CDC measurer;
  measurer.CreateCompatibleDC(nullptr);
  const TextMeasure measure = [&measurer](std::string_view text) {
    return measurer.GetTextExtent(text);
  };
  static const Menu kNoMenu;
  d.menu = std::make_unique<MenuBar>(windowSpec.menu ? *windowSpec.menu : kNoMenu, windowSpec.width,
                                     measure);
  d.status = std::make_unique<StatusBar>(windowSpec.width, measure);
  d.keys = KeyTranslator(windowSpec.accelerators);
  d.width = windowSpec.width;
  d.viewTop = d.menu->Height();
  d.viewHeight = windowSpec.viewHeight;
  d.statusTop = d.viewTop + d.viewHeight;
  d.height = d.statusTop + d.status->Height();
  d.view.Create(d.width, d.viewHeight);
  d.menuPixels.CreateBitmap(d.width, d.menu->Height(), menu_colors::kBack);
  d.statusPixels.CreateBitmap(d.width, d.status->Height(), menu_colors::kBack);
  d.DrawMenu();
  d.DrawStatus();

  // A scale the screen cannot hold would put the title menu and the status bar off it. The
  // drivers that show nothing have a made-up screen: nothing falls off that.
  d.windowedScale = d.options.scale;
  SDL_Rect usable{};
  if (!ShowsNothing(SDL_GetCurrentVideoDriver()) && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      usable.w > 0 && usable.h > 0) {
    while (d.windowedScale > 1 &&
           (d.width * d.windowedScale > usable.w || d.height * d.windowedScale > usable.h)) {
      --d.windowedScale;
    }
    if (d.windowedScale != d.options.scale) {
      std::fprintf(stderr,
                   "branodol: --scale %d does not fit the screen (%d x %d usable): scale %d\n",
                   d.options.scale, usable.w, usable.h, d.windowedScale);
    }
  }
  d.scale = d.windowedScale;
  d.fullscreen = d.options.fullscreen;
  // Not resizable: SDL pins the size, so the window offers no sizing border and no maximise.
  d.window.reset(
      SDL_CreateWindow(windowSpec.caption.c_str(), windowSpec.x, windowSpec.y, d.width * d.Scale(),
                       d.height * d.Scale(),
                       SDL_WINDOW_HIDDEN | (d.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
  if (!d.window) {
    std::fprintf(stderr, "branodol: cannot create the main window: %s\n", SDL_GetError());
    return false;
  }
  d.windowId = SDL_GetWindowID(d.window.get());
  d.wait = DeadlineWait(d.window.get());
  d.pads.SetWindow(d.window.get());
  d.Layout();
  SetIcon(d.window.get(), windowSpec.icon);
  SDL_AddEventWatch(&Impl::WatchKeys, &d);
  d.watching = true;
  SDL_StartTextInput();
  return true;
}

void SdlHost::ShowMainWindow() {
  Impl& d = *impl_;
  if (!d.window) return;
  // The pixels first: SDL's renderer may make the window anew, which must happen before it shows.
  d.Surface();
  SDL_ShowWindow(d.window.get());
  d.mapped = true;
  d.RestoreFocus();
  d.RedrawWindow();
}

bool SdlHost::GetMessage(Message& out) {
  return WaitMessage(out, kWaitForever) == Wait::kMessage;
}

IHost::Wait SdlHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  Impl& d = *impl_;
  const uint64_t deadline = SDL_GetTicks64() + timeoutMs;
  // As on every desktop, a paint waits until no other input is left, and several merge.
  while (d.queue.empty()) {
    if (d.closed || !d.window) return Wait::kClosed;
    // What came during a pause goes first: a pad's button let go meanwhile repeats no more.
    if (d.pending.empty()) {
      d.PadsDue();
      if (!d.queue.empty()) break;
    }
    SDL_Event event;
    if (!d.pending.empty()) {
      event = d.pending.front();
      d.pending.pop_front();
    } else if (!SDL_PollEvent(&event)) {
      if (d.paintPending) {
        d.paintPending = false;
        d.queue.push_back({Message::Kind::kPaint});
        break;
      }
      int waitMs = -1;
      const uint64_t now = SDL_GetTicks64();
      if (timeoutMs != kWaitForever) {
        if (now >= deadline) return Wait::kTimeout;
        waitMs = static_cast<int>(deadline - now);
      }
      if (const std::optional<uint64_t> pad = d.NextPadMs(now)) {
        const int padMs = *pad > now ? static_cast<int>(*pad - now) : 0;
        waitMs = waitMs < 0 ? padMs : std::min(waitMs, padMs);
      }
      if (!SDL_WaitEventTimeout(&event, waitMs)) {
        if (waitMs >= 0) continue;  // timed out (or a spurious wake-up): the deadline decides
        std::fprintf(stderr, "branodol: lost the window system: %s\n", SDL_GetError());
        return Wait::kClosed;
      }
    }
    if (d.TakeWake(event)) {
      if (timeoutMs != kWaitForever) return Wait::kTimeout;
      continue;
    }
    d.Handle(event);
  }
  out = d.queue.front();
  d.queue.pop_front();
  if (out.kind == Message::Kind::kClose) d.closed = true;
  return Wait::kMessage;
}

void SdlHost::Wake() {
  Impl& d = *impl_;
  if (d.wakeEvent == 0 || d.wakeQueued.exchange(true)) return;
  SDL_Event event{};
  event.type = d.wakeEvent;
  if (SDL_PushEvent(&event) != 1) d.wakeQueued = false;
}

uint64_t SdlHost::NowMs() const {
  return SDL_GetTicks64();
}

bool SdlHost::MenuOpen() const {
  return impl_->menu && impl_->menu->IsOpen();
}

void SdlHost::PresentView(const CBitmap& pixels, const CRect& area) {
  impl_->Present(pixels, area);
}

CBitmap& SdlHost::ViewPixels() {
  return impl_->view.Pixels();
}

std::vector<CRect> SdlHost::LastUpload() const {
  std::vector<CRect> out;
  for (const SDL_Rect& r : impl_->lastUpload) out.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
  return out;
}

void SdlHost::Sleep(uint32_t ms) {
  Impl& d = *impl_;
  const int64_t deadline = d.pauses.Start(DeadlineWait::Now(), ms);
  // Events are kept, not handled: keys typed now reach the game after the pause, in order.
  // Only the window's own looks are kept up now.
  SDL_Event event;
  while (d.wait.Next(event, deadline)) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == d.windowId &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        d.Resized();
      } else {
        d.RedrawWindow();
      }
    }
    d.pending.push_back(event);
  }
  d.pauses.Ended(DeadlineWait::Now());
}

void SdlHost::RunModal(IDialogModel& dialog) {
  Impl& d = *impl_;
  d.ApplyMenu(d.menu ? d.menu->Close() : MenuBar::Result{});
  const ForeignEventHandler foreign = [&d](const SDL_Event& event) { return d.Foreign(event); };
  IdleHookModel model(
      dialog, [&d] { d.PadsDue(); }, [&d] { return d.PadDueMs(); });
  ++d.dialogsOpen;
  RunSdlDialog(model, d.window.get(), foreign, d.windowedScale);
  --d.dialogsOpen;
  d.RestoreFocus();
}

void SdlHost::MessageBox(const std::string& text, const std::string& caption,
                         const ModalIdle& idle) {
  Impl& d = *impl_;
  d.ApplyMenu(d.menu ? d.menu->Close() : MenuBar::Result{});
  const ForeignEventHandler foreign = [&d](const SDL_Event& event) { return d.Foreign(event); };
  const ModalIdle both = [&d, &idle] {
    if (idle) idle();
    d.PadsDue();
  };
  // The caller's idle has no time of its own to say: a network's is woken as its packets come,
  // and looked at once a second besides.
  const std::function<uint32_t()> due = [&d, &idle] {
    return std::min(idle ? kMessageBoxIdleMs : kWaitForever, d.PadDueMs());
  };
  ++d.dialogsOpen;
  RunSdlMessageBox(text, caption, both, due, d.window.get(), foreign, d.windowedScale);
  --d.dialogsOpen;
  d.RestoreFocus();
}

bool SdlHost::PlayWave(const uint8_t* data, size_t size) {
  Impl& d = *impl_;
  if (!d.options.sound) return true;
  if (!d.audio) d.audio = std::make_unique<SdlAudio>();
  return d.audio->Play(data, size);
}

void SdlHost::SetStatusText(const std::string& text) {
  Impl& d = *impl_;
  if (!d.status || !d.status->SetText(text)) return;
  d.DrawStatus();
  if (!d.window) return;
  const CRect bar{0, d.statusTop, d.width, d.height};
  d.Compose(bar);
  d.Show(&bar, 1);
}

void SdlHost::ExitProcess(int status) {
  // Closing the audio device lets SDL's disk driver write out what it has. The windows are left
  // to the window system, which drops them with the connection: tearing video down here would
  // race SDL's own wake-up requests to windows already gone and end the process with an X error.
  impl_->audio.reset();
  if (impl_->sdlStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::fflush(nullptr);
  std::_Exit(status);
}
