// The SDL host on SDL's dummy video driver: the window's layout and pixels, the message queue
// fed with synthetic SDL events, pauses that keep input for afterwards, the menu bar driven by
// mouse and keyboard, the enlarged window, and virtual gamepads typing the game's keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/sdl_host.h"
#include "framework/sdl/sdl_keys.h"
#include "framework/widgets/menu_bar.h"
#include "framework/widgets/status_bar.h"
#include "raster/canvas.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"

namespace {

class CountingEvents : public IHostEvents {
 public:
  void PaintNow() override {
    ++paints;
    if (onPaint) onPaint();
  }
  int paints = 0;
  std::function<void()> onPaint;
};

// A dialog with one OK button that records the button that ended it.
class OneButtonDialog : public IDialogModel {
 public:
  OneButtonDialog() {
    template_.id = 999;
    template_.caption = "Проверка";
    template_.cx = 100;
    template_.cy = 40;
    template_.fontFace = "MS Sans Serif";
    template_.fontPoints = 8;
    template_.controls.push_back(
        {ControlKind::kPushButton, 1, "OK", 25, 12, 50, 14, true, true, 0});
  }
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int) const override { return {}; }
  void SetItemText(int, const std::string&) override {}
  void OnCommand(int id) override { ended = id; }
  bool Ended() const override { return ended != 0; }
  int ended = 0;

 private:
  DialogTemplate template_;
};

class HostWindowTest : public ::testing::Test {
 protected:
  void Start(int scale = 1) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InstallTestFonts();  // the program's services scope gives the host its fonts
    host_ = std::make_unique<SdlHost>(SdlHostOptions{false, scale});
    ASSERT_TRUE(host_->Init());
    spec_.caption = "Бранодол";
    spec_.menu = &res::MainMenu();
    spec_.accelerators = &res::MainAccelerators();
    ASSERT_TRUE(host_->CreateMainWindow(spec_, &events_));
    host_->ShowMainWindow();
    for (Uint32 id = 1; id < 256 && !window_; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && std::string(SDL_GetWindowTitle(w)) == spec_.caption) window_ = w;
    }
    ASSERT_TRUE(window_);
    id_ = SDL_GetWindowID(window_);
    scale_ = scale;
    // The same layout the host computes, from the same fonts.
    measurer_.CreateCompatibleDC(nullptr);
    const TextMeasure measure = [this](std::string_view t) { return measurer_.GetTextExtent(t); };
    menu_ = std::make_unique<MenuBar>(res::MainMenu(), spec_.width, measure);
    statusHeight_ = StatusBar(spec_.width, measure).Height();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
  }

  void TearDown() override {
    host_.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  // The window's colour at unscaled client coordinates, as 0x00BBGGRR.
  COLORREF Pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const int px = x * scale_, py = y * scale_;
    const Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) +
                                                      py * s->pitch + px * 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return RGB(r, g, b);
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(Uint32 type, SDL_Keycode key, SDL_Scancode sc, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id_;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    Push(e);
  }
  void Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id_;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id_;
    e.window.event = event;
    Push(e);
  }
  // A left click at unscaled client coordinates, sent in window pixels.
  void Click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = id_;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x * scale_ + scale_ - 1;  // the far corner of the enlarged pixel
      e.button.y = y * scale_ + scale_ - 1;
      Push(e);
    }
  }
  void ClickCenter(const CRect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // A watchdog for a dialog that should end by itself: the close box of every window after 5 s.
  static SDL_TimerID CloseEveryWindowSoon() {
    return SDL_AddTimer(
        5000,
        [](Uint32, void*) -> Uint32 {
          for (Uint32 id = 1; id < 256; ++id) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
          }
          return 0;
        },
        nullptr);
  }

  // Reads as many messages as `expected` has tokens (D key-down, C character, U key-up,
  // X command, P paint, Q close) and compares; then the close box must come next, with nothing
  // else before it, and end the loop. A watchdog closes the window if a message never comes.
  void ExpectMessages(const std::string& expected) {
    size_t count = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      count += expected[i] != ' ' && (i == 0 || expected[i - 1] == ' ');
    }
    const SDL_TimerID watchdog = SDL_AddTimer(
        5000,
        [](Uint32, void* id) -> Uint32 {
          SDL_Event e{};
          e.type = SDL_WINDOWEVENT;
          e.window.windowID = *static_cast<Uint32*>(id);
          e.window.event = SDL_WINDOWEVENT_CLOSE;
          SDL_PushEvent(&e);
          return 0;
        },
        &id_);
    std::string out;
    Message m;
    for (size_t i = 0; i < count && host_->GetMessage(m); ++i) {
      std::string token;
      switch (m.kind) {
        case Message::Kind::kKeyDown:
          token = "D" + std::to_string(m.code);
          break;
        case Message::Kind::kChar:
          token = "C" + std::to_string(m.code);
          break;
        case Message::Kind::kKeyUp:
          token = "U" + std::to_string(m.code);
          break;
        case Message::Kind::kCommand:
          token = "X" + std::to_string(m.code);
          break;
        case Message::Kind::kPaint:
          token = "P";
          break;
        case Message::Kind::kClose:
          token = "Q";
          break;
      }
      out += (out.empty() ? "" : " ") + token;
      if (m.kind == Message::Kind::kClose) break;
    }
    SDL_RemoveTimer(watchdog);
    EXPECT_EQ(out, expected);
    if (out.empty() || out.back() != 'Q') {
      Window(SDL_WINDOWEVENT_CLOSE);
      ASSERT_TRUE(host_->GetMessage(m));
      EXPECT_EQ(m.kind, Message::Kind::kClose) << "a message nobody expected";
    }
    EXPECT_FALSE(host_->GetMessage(m)) << "the loop ends after the close box";
  }

  WindowSpec spec_;
  CountingEvents events_;
  std::unique_ptr<SdlHost> host_;
  SDL_Window* window_ = nullptr;
  Uint32 id_ = 0;
  int scale_ = 1;
  CDC measurer_;
  std::unique_ptr<MenuBar> menu_;
  int statusHeight_ = 0;
};

TEST_F(HostWindowTest, WindowHoldsMenuBarViewAndStatusBar) {
  Start();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int viewTop = menu_->Height();
  EXPECT_EQ(w, 1010);
  EXPECT_EQ(h, viewTop + spec_.viewHeight + statusHeight_);
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE);

  EXPECT_EQ(Pixel(0, 0), menu_colors::kBack);
  int textPixels = 0;
  const CRect file = menu_->TitleRect(0);
  for (int y = 0; y < viewTop; ++y) {
    for (int x = file.left; x < file.right; ++x) textPixels += Pixel(x, y) == menu_colors::kText;
  }
  EXPECT_GT(textPixels, 20) << "the title \"Файл\" is drawn";
  EXPECT_EQ(Pixel(1, h - 1), menu_colors::kBack);

  // A present shows exactly its area of the view, below the menu bar.
  CBitmap view;
  view.CreateBitmap(1010, spec_.viewHeight + 1, RGB(10, 200, 30));
  host_->PresentView(view, {100, 50, 110, 60});
  EXPECT_EQ(Pixel(100, viewTop + 50), RGB(10, 200, 30));
  EXPECT_EQ(Pixel(109, viewTop + 59), RGB(10, 200, 30));
  EXPECT_NE(Pixel(110, viewTop + 59), RGB(10, 200, 30));
  EXPECT_NE(Pixel(100, viewTop + 60), RGB(10, 200, 30));
  // An area reaching past the view stops at its edge; the status bar stays.
  host_->PresentView(view, {0, 600, 1010, 900});
  const int lastRow = viewTop + spec_.viewHeight - 1;
  EXPECT_EQ(Pixel(0, lastRow), RGB(10, 200, 30));
  EXPECT_EQ(Pixel(1, lastRow + 1), menu_colors::kBack)
      << "a taller view stops above the status bar";
  EXPECT_EQ(Pixel(1, h - 1), menu_colors::kBack);
}

// The view as the window shows it, against what it should show: the number of wrong pixels.
int WrongViewPixels(const std::function<COLORREF(int, int)>& shown, const CBitmap& expected) {
  int wrong = 0;
  for (int y = 0; y < WindowSpec{}.viewHeight; ++y) {
    for (int x = 0; x < 1010; ++x) {
      const COLORREF want = x < expected.Width() && y < expected.Height()
                                ? expected.Bits()[y * expected.Width() + x]
                                : 0x000000;  // never presented: black
      if (shown(x, y) != want && wrong++ == 0) {
        ADD_FAILURE() << "first wrong pixel " << x << "," << y << ": " << std::hex << shown(x, y)
                      << " instead of " << want;
      }
    }
  }
  return wrong;
}

// A present compares only what the bitmap logged since it was last presented; whatever else
// happened to the window meanwhile (another bitmap presented, drawing straight into the view,
// writes through Bits()) must not leave stale pixels behind.
TEST_F(HostWindowTest, PresentsNeverLeaveStalePixels) {
  Start();
  const int viewTop = menu_->Height();
  const auto shown = [&](int x, int y) { return Pixel(x, viewTop + y); };
  Canvas white(1010, 639, RGB(255, 255, 255));  // what the host's copy of the view starts as
  Canvas frame(1035, 639, RGB(10, 200, 30));
  Canvas other(1010, 640, RGB(200, 10, 30));
  CDC view;
  view.SelectObject(&host_->ViewPixels());
  struct Step {
    const char* what;
    std::function<void()> change;
    const CBitmap* expected;
  };
  const Step steps[] = {
      {"a white first frame, no different from the host's copy of the view",
       [&] {
         host_->PresentView(white.bitmap, {0, 0, 1010, 639});
       },
       &white.bitmap},
      {"a frame",
       [&] {
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       &frame.bitmap},
      {"drawn on and presented again",
       [&] {
         frame.dc.Rectangle(100, 100, 140, 130);
         frame.dc.SetPixel(1009, 638, 0);
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       &frame.bitmap},
      {"written through Bits()",
       [&] {
         frame.bitmap.Bits()[639 * 1035 / 2] = RGB(1, 2, 3);
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       &frame.bitmap},
      {"another bitmap",
       [&] {
         host_->PresentView(other.bitmap, {0, 0, 1010, 640});
       },
       &other.bitmap},
      {"the frame again, unchanged since its last present",
       [&] {
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       nullptr},
      {"drawn straight into the view",
       [&] {
         view.Rectangle(300, 300, 320, 310);
         host_->PresentView(host_->ViewPixels(), {300, 300, 320, 310});
       },
       &host_->ViewPixels()},
      {"the frame over it",
       [&] {
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       nullptr},
      {"the view's pixels written, then the frame unchanged",
       [&] {
         host_->ViewPixels().Bits()[200 * 1010 + 200] = RGB(9, 9, 9);
         host_->PresentView(frame.bitmap, {0, 0, 1010, 639});
       },
       nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Where no expected bitmap is named, the frame covers the whole view: it is as high.
    EXPECT_EQ(WrongViewPixels(shown, step.expected ? *step.expected : frame.bitmap), 0);
  }
  // An expose shows again what was last presented.
  Window(SDL_WINDOWEVENT_EXPOSED);
  Message m;
  ASSERT_TRUE(host_->GetMessage(m));
  EXPECT_EQ(m.kind, Message::Kind::kPaint);
  EXPECT_EQ(WrongViewPixels(shown, frame.bitmap), 0);
}

TEST_F(HostWindowTest, StatusTextAndLocksRedrawTheStatusBar) {
  Start();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  auto snapshot = [&] {
    std::vector<COLORREF> pixels;
    for (int y = h - statusHeight_; y < h; ++y) {
      for (int x = 0; x < w; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  };
  const auto ready = snapshot();
  host_->SetStatusText("Ход: Иван");
  const auto named = snapshot();
  EXPECT_NE(ready, named);
  host_->SetStatusText("Ready");
  EXPECT_EQ(snapshot(), ready);

  // Caps Lock shows "CAP" as soon as a key event comes in.
  SDL_SetModState(KMOD_CAPS);
  Key(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK);
  Key(SDL_KEYUP, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK);
  ExpectMessages("D20 U20");
  EXPECT_NE(snapshot(), ready);
  SDL_SetModState(KMOD_NONE);
}

TEST_F(HostWindowTest, KeysBecomeMessagesInOrder) {
  Start();
  Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  Text("a");
  Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
  Text(" ");
  Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 0, true);
  Text(" ");
  Key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
  Key(SDL_KEYDOWN, SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL);
  Key(SDL_KEYUP, SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL);
  Window(SDL_WINDOWEVENT_EXPOSED);
  Window(SDL_WINDOWEVENT_EXPOSED);  // merged with the first
  ExpectMessages("D65 C97 U65 D32 C32 D32 C32 U32 X" + std::to_string(res::ID_FILE_NEW) + " U78 P");
  EXPECT_EQ(events_.paints, 0) << "outside a dialog an expose is a queued paint";
}

TEST_F(HostWindowTest, PauseKeepsInputForAfterwardsInOrder) {
  Start();
  Key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D);
  Text("d");
  Window(SDL_WINDOWEVENT_EXPOSED);
  host_->Sleep(3);
  Key(SDL_KEYUP, SDLK_d, SDL_SCANCODE_D);
  host_->Sleep(0);
  Key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1)
      << "the pauses took SDL's events";
  ExpectMessages("D68 C100 U68 D88 P");
  EXPECT_EQ(events_.paints, 0);
}

TEST_F(HostWindowTest, TimedWaitGivesUpOnTimeAndStillDeliversInOrder) {
  Start();
  Message m;
  const uint64_t before = host_->NowMs();
  EXPECT_EQ(host_->WaitMessage(m, 30), IHost::Wait::kTimeout);
  EXPECT_GE(host_->NowMs() - before, 30u);
  Key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
  Text("w");
  ASSERT_EQ(host_->WaitMessage(m, 1000), IHost::Wait::kMessage);
  EXPECT_EQ(m.kind, Message::Kind::kKeyDown);
  EXPECT_EQ(m.code, static_cast<uint32_t>('W'));
  ExpectMessages("C119");
  EXPECT_EQ(host_->WaitMessage(m, 10), IHost::Wait::kClosed) << "a closed window stays closed";
}

TEST_F(HostWindowTest, MenuByKeyboardQueuesTheChosenCommand) {
  Start();
  Key(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10);
  Key(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10);
  Key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);  // from the first item round to the last
  Key(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);
  Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
  Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);  // the menu is closed again: a game key
  ExpectMessages("X" + std::to_string(ID_APP_EXIT) + " D13 C13");
}

TEST_F(HostWindowTest, DuringADialogTheMainWindowRepaintsButTakesNoInput) {
  Start();
  // Once the dialog runs, the main window's expose repaints the view; the test then closes the
  // dialog with its close box.
  events_.onPaint = [this] {
    for (Uint32 id = 1; id < 256; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && w != window_) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
      }
    }
  };
  const SDL_TimerID watchdog = CloseEveryWindowSoon();
  Window(SDL_WINDOWEVENT_EXPOSED);
  Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  Text("a");
  Window(SDL_WINDOWEVENT_CLOSE);  // the owner's close box does nothing while it is disabled
  OneButtonDialog dialog;
  host_->RunModal(dialog);
  SDL_RemoveTimer(watchdog);
  EXPECT_EQ(dialog.ended, 2) << "the close box cancels";
  EXPECT_EQ(events_.paints, 1);
  events_.onPaint = nullptr;
  ExpectMessages("");  // neither the key nor the close box reached the game
}

// A dialog's edit takes text as it was typed: the Russian letters the main window takes by their
// key's place are a name's letters here.
TEST_F(HostWindowTest, ADialogTakesRussianTextAsTyped) {
  Start();
  class NameDialog : public OneButtonDialog {
   public:
    NameDialog(const OneButtonDialog& base, SDL_Window* main)
        : main_(main), template_(base.Template()) {
      template_.controls.push_back({ControlKind::kEdit, 10, "", 5, 2, 90, 10, false, true, 0});
    }
    const DialogTemplate& Template() const override { return template_; }
    void SetItemText(int id, const std::string& text) override {
      if (id == 10) name = text;
    }
    // Once the window is up: a name typed on the Russian layout, then Enter.
    void OnIdle() override {
      if (typed) return;
      typed = true;
      for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w == nullptr || w == main_) continue;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        SDL_strlcpy(e.text.text, "фыва Ц", sizeof(e.text.text));
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
      }
    }
    std::string name;
    bool typed = false;

   private:
    SDL_Window* main_;
    DialogTemplate template_;
  };
  NameDialog dialog(OneButtonDialog(), window_);
  const SDL_TimerID watchdog = CloseEveryWindowSoon();
  host_->RunModal(dialog);
  SDL_RemoveTimer(watchdog);
  EXPECT_EQ(dialog.ended, 1);
  EXPECT_EQ(dialog.name, "фыва Ц");
}

class HostScaledTest : public HostWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(HostScaledTest, MouseOpensTheMenuAndTheViewComesBackWhenItCloses) {
  Start(GetParam());
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 1010 * GetParam());
  CBitmap view;
  view.CreateBitmap(1010, spec_.viewHeight, RGB(0, 90, 0));
  host_->PresentView(view, {0, 0, 1010, spec_.viewHeight});

  ClickCenter(menu_->TitleRect(1));
  Message m;
  Window(SDL_WINDOWEVENT_EXPOSED);  // lets GetMessage return once the clicks are handled
  ASSERT_TRUE(host_->GetMessage(m));
  EXPECT_EQ(m.kind, Message::Kind::kPaint);
  MenuBar::Result ignored;
  menu_->MouseDown(menu_->TitleRect(1).left + 1, 1, ignored);  // our copy of the layout, too
  const CRect drop = menu_->DropDownRect();
  const CRect item = menu_->ItemRect(0);
  EXPECT_EQ(Pixel(menu_->TitleRect(1).left + 1, 1), menu_colors::kHighlight);
  EXPECT_EQ(Pixel(drop.left, drop.top), menu_colors::kBorder);
  EXPECT_EQ(Pixel(item.left + 2, item.top + 2), menu_colors::kBack);

  // An expose while the drop-down is open keeps it on top.
  Window(SDL_WINDOWEVENT_EXPOSED);
  ASSERT_TRUE(host_->GetMessage(m));
  EXPECT_EQ(Pixel(drop.left, drop.top), menu_colors::kBorder);

  ClickCenter(menu_->ItemRect(0));  // "О игре..."
  ExpectMessages("X" + std::to_string(res::ID_APP_ABOUT));
  EXPECT_EQ(Pixel(drop.left, drop.top), RGB(0, 90, 0));
  EXPECT_EQ(Pixel(drop.right - 1, drop.bottom - 1), RGB(0, 90, 0));
  EXPECT_EQ(Pixel(menu_->TitleRect(1).left + 1, 1), menu_colors::kBack);
}

INSTANTIATE_TEST_SUITE_P(Scales, HostScaledTest, ::testing::Values(1, 2));

}  // namespace

// A virtual game controller as SDL offers it to tests; the host opens it as it would a real one.
class TestPad {
 public:
  TestPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~TestPad() { Unplug(); }
  void Tap(SDL_GameControllerButton button) {
    for (Uint8 down : {1, 0}) {
      SDL_JoystickSetVirtualButton(joystick_, button, down);
      SDL_JoystickUpdate();
    }
  }
  void Unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(HostWindowTest, GamepadsTypeTheGamesKeysInTheirOwnTurnAndNotIntoAnOpenMenu) {
  // No window has the keyboard on the dummy driver, where SDL would drop the pads' presses.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  Start();
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  PadTurn turn = PadTurn::kLeft;
  host_->SetGamepadTurn([&turn] { return turn; });
  TestPad left, right;
  // The keys up to the next x, which shows that nothing else came before it; the turn is read
  // as the host takes the pads' events, here.
  const auto untilX = [this] {
    Key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    std::string out;
    Message m;
    while (host_->WaitMessage(m, 5000) == IHost::Wait::kMessage && m.code != 'X') {
      const char* kind = m.kind == Message::Kind::kKeyDown ? "D"
                         : m.kind == Message::Kind::kChar  ? "C"
                         : m.kind == Message::Kind::kKeyUp ? "U"
                                                           : "?";
      out += (out.empty() ? "" : " ") + (kind + std::to_string(m.code));
    }
    return out;
  };
  EXPECT_EQ(untilX(), "");                     // the host opens both pads on its way to the x
  right.Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // not the right player's turn
  left.Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(untilX(), "D65 C97 U65");
  turn = PadTurn::kRight;
  right.Tap(SDL_CONTROLLER_BUTTON_A);
  left.Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(untilX(), "D32 C32 U32");
  // An open menu takes the keys; a pad's go nowhere.
  Key(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10);
  Key(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10);
  right.Tap(SDL_CONTROLLER_BUTTON_X);
  Key(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10);
  Key(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10);
  right.Tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(untilX(), "D70 C102 U70");
  // The left pad gone, the right one plays the left turn too.
  left.Unplug();
  turn = PadTurn::kLeft;
  right.Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(untilX(), "D73 C105 U73");
  ExpectMessages("");
}
