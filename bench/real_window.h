// The game in a real window for the benchmarks: the real SdlHost (so a present goes all the way
// to the X server), wrapped in a host that answers the title menu and the names dialog at once
// and counts the presents and pauses the game asks for, timing the pauses. Needs a display (run
// under Xvfb).
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/replay/forwarding_dialog.h"
#include "framework/replay/forwarding_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/sdl_host.h"
#include "framework/sdl/x11_present.h"
#include "framework/services.h"
#include "game/bramorii_doc.h"
#include "render/raster/gdi_objects.h"
#include "resources/hurrying_host.h"
#include "resources/paint_ahead.h"
#include "resources/resource_ids.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Forwards everything to the SDL host; answers the two dialogs of a start ("ИГРА", then two
// names and OK) without showing them, or the menu once it is on the screen if asked to; counts
// presents and pauses.
class CountingHost : public ForwardingHost {
  // The menu, answered at its first present.
  class ShownMenu : public ForwardingDialog {
   public:
    ShownMenu(IDialogModel& inner, Clock::time_point& shown)
        : ForwardingDialog(inner), shown_(shown) {}
    void OnShown() override {
      shown_ = Clock::now();
      inner_.OnCommand(res::IDC_MENU_PLAY);
    }

   private:
    Clock::time_point& shown_;
  };

 public:
  explicit CountingHost(IHost& inner) : ForwardingHost(inner) {}

  void PresentView(const CBitmap& view, const CRect& area) override {
    ++presents;
    inner_.PresentView(view, area);
    if (presents == 1) firstPresent = Clock::now();
    if (namesAnswered && firstFrame == Clock::time_point{}) firstFrame = Clock::now();
  }
  void Sleep(uint32_t ms) override {
    ++pauses[ms];
    const Clock::time_point t0 = Clock::now();
    inner_.Sleep(ms);
    slept += Seconds(Clock::now() - t0);
  }
  void RunModal(IDialogModel& dialog) override {
    switch (dialog.Template().id) {
      case res::kDlgMenu:
        if (showMenu) {
          ShownMenu shown(dialog, menuShown);
          inner_.RunModal(shown);
        } else {
          dialog.OnCommand(res::IDC_MENU_PLAY);
        }
        break;
      case res::kDlgNames:
        // As long as players take to type their names, if asked to.
        if (holdNamesMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdNamesMs));
        dialog.SetItemText(res::IDC_EDIT_FIRST, "Ваня");
        dialog.SetItemText(res::IDC_EDIT_SECOND, "Petr");
        dialog.OnCommand(IDOK);
        namesOk = Clock::now();
        namesAnswered = true;
        break;
      default:
        inner_.RunModal(dialog);
        break;
    }
  }

  void ResetCounts() {
    presents = 0;
    pauses.clear();
    slept = 0;
  }

  long presents = 0;
  std::map<uint32_t, long> pauses;   // pause length in ms -> how many
  double slept = 0;                  // seconds the pauses really took
  Clock::time_point firstPresent{};  // the title on the screen
  int holdNamesMs = 0;               // how long the names dialog stays up before its OK
  bool showMenu = false;             // the menu shows, answered at its first present
  Clock::time_point menuShown{};     // then: the menu on the screen
  bool namesAnswered = false;
  Clock::time_point namesOk{};
  Clock::time_point firstFrame{};  // the first present after the names dialog's OK
};

// The whole program booted into its first match in a real window, sound off (the benchmarks
// measure drawing; a machine without a sound device would otherwise stop at a message box).
class RealGame {
 public:
  // The pictures are painted ahead, as the program does.
  explicit RealGame(int holdNamesMs = 0, bool showMenu = false)
      : sdl_(SdlHostOptions{false, 1}), hurrying_(sdl_, painting_), host_(hurrying_) {
    host_.holdNamesMs = holdNamesMs;
    host_.showMenu = showMenu;
  }
  ~RealGame() {
    app_.reset();
    services_.reset();
  }

  // False (with the reason on stderr) when there is no display or the match did not start.
  bool Boot() {
    if (!sdl_.Init()) return false;
    services_.emplace(host_, SharedTtfFontEngine());
    app_ = std::make_unique<CBRAMORIIApp>();
    if (!app_->InitInstance()) return Fail("the program did not start");
    view_ = static_cast<CBRAMORIIView*>(app_->View());
    // The first paint shows the title and runs the menu, which starts the match.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    Message m;
    while (!Doc().m_bStarted) {
      if (Clock::now() > deadline || !host_.GetMessage(m)) return Fail("no match within 10 s");
      app_->DispatchMessage(m);
    }
    return true;
  }

  // The SDL window of the game, for bare presents.
  SDL_Window* Window() const {
    for (Uint32 id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && std::string(SDL_GetWindowTitle(w)) == "Бранодол") return w;
    }
    return nullptr;
  }

  CBRAMORIIView& View() { return *view_; }
  CBRAMORIIDoc& Doc() { return *view_->GetDoc(); }
  CountingHost& Host() { return host_; }
  SdlHost& Sdl() { return sdl_; }

 private:
  bool Fail(const char* why) {
    std::fprintf(stderr, "bench: %s\n", why);
    return false;
  }

  res::PaintAhead painting_;
  SdlHost sdl_;
  res::HurryingHost hurrying_;
  CountingHost host_;
  std::optional<ServicesScope> services_;
  std::unique_ptr<CBRAMORIIApp> app_;
  CBRAMORIIView* view_ = nullptr;
};

// A bare upload of part of the game's window through the path the game's presents take: our own
// shared-memory image on X11 (waiting, as a present does, for the server to be done with the
// previous upload first), else SDL's window surface. The image is our own, so what it shows
// is not the game's; the cost is the same.
class BareUpload {
 public:
  explicit BareUpload(SDL_Window* window) : window_(window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    std::string why;
    x11_ = X11Present::Open(window, w, h, why);
  }
  void Area(const SDL_Rect& area) {
    if (x11_) {
      x11_->Writable();
      x11_->Upload(&area, 1);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }
  }
  void Whole() {
    SDL_Rect all{0, 0, 0, 0};
    SDL_GetWindowSize(window_, &all.w, &all.h);
    if (x11_) {
      Area(all);
    } else {
      SDL_UpdateWindowSurface(window_);
    }
  }
  // The least an upload of these rectangles (window pixels) costs: sent without waiting, as a
  // present sends them. Ready() first, untimed, waits for the server to be done with the last.
  void Ready() {
    if (x11_) x11_->Writable();
  }
  void Send(const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return;
    const int count = static_cast<int>(rects.size());
    if (x11_) {
      x11_->Upload(rects.data(), count);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
    }
  }
  const char* Path() const { return x11_ ? "our own X11 shared memory" : "SDL's window surface"; }

 private:
  SDL_Window* window_;
  std::unique_ptr<X11Present> x11_;
};

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 if absent.
inline long StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

}  // namespace bench
