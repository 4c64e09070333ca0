// The window glue of modal dialogs: one top-level SDL window per dialog, centred over its
// owner, a nested event loop that feeds the dialog's own events to DialogWidgets and hands
// everything else to the host, and the copy of the painted bitmap to the window surface.
#include "framework/sdl/sdl_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/window_pixels.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_paint.h"
#include "framework/widgets/dialog_widgets.h"
#include "framework/widgets/message_box_model.h"
#include "render/raster/font_engine.h"
#include "render/raster/gdi_objects.h"

namespace {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

using dlg::MessageBoxModel;

constexpr Uint32 kLostEventsMs = 50;  // between two idle turns when SDL cannot wait

// A dialog window that is open, for the dialogs nested inside it: they redraw it on expose.
struct OpenDialog {
  Uint32 windowId;
  SDL_Window* window;
  dlg::DialogWidgets* widgets;
  dlg::DialogFont* font;
  CBitmap* canvas;
  WindowPixels* pixels;
};
std::vector<OpenDialog*> g_openDialogs;

Uint32 EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      return e.drop.windowID;
    default:
      return 0;
  }
}

void Present(const OpenDialog& dialog) {
  dlg::PaintDialog(*dialog.widgets, *dialog.canvas, *dialog.font);
  SDL_Surface* screen = dialog.pixels->Surface();
  if (screen == nullptr) return;
  CBitmap& canvas = *dialog.canvas;
  SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(canvas.Bits(), canvas.Width(),
                                                       canvas.Height(), 32, canvas.Width() * 4,
                                                       SDL_PIXELFORMAT_XBGR8888));
  if (!source) return;
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  SDL_BlitSurface(source.get(), nullptr, screen, nullptr);
  const SDL_Rect all{0, 0, screen->w, screen->h};
  dialog.pixels->Update(&all, 1);
}

bool ToDialogKey(SDL_Keycode sym, dlg::DialogKey* key) {
  using K = dlg::DialogKey;
  switch (sym) {
    case SDLK_TAB:
      *key = K::kTab;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      *key = K::kEnter;
      return true;
    case SDLK_SPACE:
      *key = K::kSpace;
      return true;
    case SDLK_ESCAPE:
      *key = K::kEscape;
      return true;
    case SDLK_LEFT:
      *key = K::kLeft;
      return true;
    case SDLK_RIGHT:
      *key = K::kRight;
      return true;
    case SDLK_HOME:
      *key = K::kHome;
      return true;
    case SDLK_END:
      *key = K::kEnd;
      return true;
    case SDLK_BACKSPACE:
      *key = K::kBackspace;
      return true;
    case SDLK_DELETE:
      *key = K::kDelete;
      return true;
    case SDLK_UP:
      *key = K::kUp;
      return true;
    case SDLK_DOWN:
      *key = K::kDown;
      return true;
    case SDLK_PAGEUP:
      *key = K::kPageUp;
      return true;
    case SDLK_PAGEDOWN:
      *key = K::kPageDown;
      return true;
    default:
      return false;
  }
}

// Returns true when the dialog must be repainted.
bool HandleOwnEvent(const SDL_Event& e, dlg::DialogWidgets& widgets) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        widgets.OnClose();
        return true;
      }
      return e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN;
    case SDL_KEYDOWN: {
      dlg::DialogKey key;
      if (!ToDialogKey(e.key.keysym.sym, &key)) return false;
      widgets.OnKey(key, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0);
      return true;
    }
    case SDL_KEYUP: {
      dlg::DialogKey key;
      if (!ToDialogKey(e.key.keysym.sym, &key)) return false;
      widgets.OnKeyUp(key);
      return true;
    }
    case SDL_TEXTINPUT:
      widgets.OnText(e.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      widgets.OnMouseDown({e.button.x, e.button.y}, e.button.clicks);
      return true;
    case SDL_MOUSEMOTION:
      return widgets.OnMouseMove({e.motion.x, e.motion.y});
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      widgets.OnMouseUp({e.button.x, e.button.y});
      return true;
    case SDL_MOUSEWHEEL:
      widgets.OnWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y);
      return true;
    default:
      return false;
  }
}

// Top-left corner that centres a window of `size` over `owner`, kept on the owner's display.
CPoint CentreOver(SDL_Window* owner, CPoint size) {
  if (owner == nullptr) return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
  int ox = 0, oy = 0, ow = 0, oh = 0;
  SDL_GetWindowPosition(owner, &ox, &oy);
  SDL_GetWindowSize(owner, &ow, &oh);
  CPoint at{ox + (ow - size.x) / 2, oy + (oh - size.y) / 2};
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(owner);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0) {
    at.x = SDL_max(bounds.x, SDL_min(at.x, bounds.x + bounds.w - size.x));
    at.y = SDL_max(bounds.y, SDL_min(at.y, bounds.y + bounds.h - size.y));
  }
  return at;
}

// Runs one dialog window until `model` has ended.
void RunWindow(IDialogModel& model, std::vector<dlg::Widget> controls, CPoint size,
               const std::string& caption, SDL_Window* owner, const ForeignEventHandler& foreign,
               dlg::DialogFont& font, int scale) {
  if (model.Ended()) return;
  // The controls are laid out in the window's own pixels, so mouse positions need no scaling.
  dlg::DialogWidgets widgets(model, std::move(controls), font, scale);
  const CPoint at = CentreOver(owner, size);
  WindowPtr window(SDL_CreateWindow(caption.c_str(), at.x, at.y, size.x, size.y,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR));
  if (!window) {
    // Without a window nobody could ever answer: take it as cancelled rather than hang.
    std::fprintf(stderr, "branodol: cannot open a dialog window: %s\n", SDL_GetError());
    widgets.OnClose();
    return;
  }
  if (owner != nullptr) SDL_SetWindowModalFor(window.get(), owner);
  // Before it shows: SDL's renderer may make the window anew.
  auto pixels = std::make_unique<WindowPixels>(window.get());
  pixels->Surface();
  SDL_ShowWindow(window.get());
  SDL_RaiseWindow(window.get());
  SDL_SetWindowInputFocus(window.get());

  CBitmap canvas;
  canvas.CreateBitmap(size.x, size.y, dlg::kFaceColor);
  OpenDialog self{
      SDL_GetWindowID(window.get()), window.get(), &widgets, &font, &canvas, pixels.get()};
  // Registered for the dialogs nested in this one; gone however this function is left.
  struct Registration {
    explicit Registration(OpenDialog* d) { g_openDialogs.push_back(d); }
    ~Registration() { g_openDialogs.pop_back(); }
  } registration(&self);
  const bool textInputWasActive = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StartTextInput();

  bool dirty = true;
  bool shown = false;
  while (!model.Ended()) {
    if (dirty) {
      Present(self);
      dirty = false;
      if (!shown) {
        shown = true;
        model.OnShown();
        continue;  // it may have ended there
      }
    }
    // At rest the loop sleeps until an event, a wake-up or the model's own time: nothing else
    // wakes it.
    SDL_Event e;
    const uint32_t due = model.IdleDueMs();
    const int waitMs =
        due == IHost::kWaitForever ? -1 : static_cast<int>(std::min<uint32_t>(due, INT32_MAX));
    if (SDL_WaitEventTimeout(&e, waitMs) == 0) {
      // A wait for ever ends so only when SDL fails: the model still gets its turns, slowly.
      if (waitMs < 0) SDL_Delay(kLostEventsMs);
      model.OnIdle();
      continue;
    }
    do {
      const Uint32 id = EventWindowId(e);
      if (id != 0 && id == self.windowId) {
        dirty = HandleOwnEvent(e, widgets) || dirty;
        continue;
      }
      OpenDialog* outer = nullptr;
      for (OpenDialog* d : g_openDialogs) {
        if (id != 0 && d->windowId == id) outer = d;
      }
      if (outer != nullptr) {
        // A dialog further down the stack: it only repaints until it is on top again.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          Present(*outer);
        }
        continue;
      }
      if (foreign && foreign(e)) {
        widgets.OnKey(dlg::DialogKey::kEnter, false, false);
        widgets.OnKeyUp(dlg::DialogKey::kEnter);
        dirty = true;
      }
    } while (!model.Ended() && SDL_PollEvent(&e) != 0);
    if (!model.Ended()) model.OnIdle();
  }

  if (!textInputWasActive) SDL_StopTextInput();
  pixels.reset();  // its renderer before its window
  window.reset();
  if (owner != nullptr) {
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
}

IFontEngine* DialogFontEngine() {
  IFontEngine* engine = GetFontEngine();
  return engine != nullptr ? engine : SharedTtfFontEngine();
}

}  // namespace

void RunSdlDialog(IDialogModel& dialog, SDL_Window* owner, const ForeignEventHandler& foreign,
                  int scale) {
  CFont cfont;
  dlg::CreateDialogFont(&cfont, scale);
  dlg::DialogFont font(DialogFontEngine(), cfont);
  const DialogTemplate& t = dialog.Template();
  RunWindow(dialog, dlg::BuildWidgets(t, scale), dlg::ClientSize(t, scale), t.caption, owner,
            foreign, font, scale);
}

void RunSdlMessageBox(const std::string& text, const std::string& caption,
                      const std::function<void()>& idle, const std::function<uint32_t()>& idleDue,
                      SDL_Window* owner, const ForeignEventHandler& foreign, int scale) {
  CFont cfont;
  dlg::CreateDialogFont(&cfont, scale);
  dlg::DialogFont font(DialogFontEngine(), cfont);
  MessageBoxModel model(caption, idle, idleDue);
  std::vector<dlg::Widget> controls;
  const CPoint size = dlg::LayoutMessageBox(text, font, &controls, scale);
  RunWindow(model, std::move(controls), size, caption, owner, foreign, font, scale);
}
