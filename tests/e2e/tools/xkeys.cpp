// e2e_xkeys: the X keyboard as the end-to-end tests need it, beside xdotool.
//
//   e2e_xkeys repeat DELAY_MS RATE_HZ   turn the server's auto-repeat on with this delay and rate
//   e2e_xkeys repeat off                turn it off (a held key then sends one press only)
//   e2e_xkeys hold WINDOW KEYSYM N      press KEYSYM and let the server repeat it until N presses
//                                       have reached WINDOW, then release it; prints
//                                       "presses M", M being every press WINDOW got before the
//                                       release (N, or N + 1 when a repeat raced the release)
//   e2e_xkeys hold WINDOW KEYSYM N keep the same, but then the repeat is stopped and the key
//                                       left down, to be released with xdotool keyup
//   e2e_xkeys type WINDOW TEXT          type UTF-8 TEXT, each character a press and a release,
//                                       and wait until WINDOW got the last release
//   e2e_xkeys group N                   lock the keyboard on layout N of its list (0 the first),
//                                       as a layout switch key does
//   e2e_xkeys press WINDOW KEYSYM...    press and release each key by its place: the key that
//                                       has KEYSYM, typed in whichever layout and locks are on
//                                       (xdotool would switch back to the layout of KEYSYM);
//                                       waits until WINDOW got the last release
//
// Counting works beside the program under test: any number of clients may listen to a window's
// key events, so this sees exactly the presses the game's window was sent, auto-repeats
// included (asked for as presses without releases in between, as the game's toolkit does).
// The presses are sent like xdotool's, through the XTEST extension; its request is written
// here from the protocol headers, since the client library's own header is not always there.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/xtestproto.h>
#undef min
#undef max

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: e2e_xkeys repeat DELAY_MS RATE_HZ | repeat off | "
               "hold WINDOW KEYSYM N [keep] | type WINDOW TEXT | group N | "
               "press WINDOW KEYSYM...\n");
  return 2;
}

// XKB keeps the repeat settings per input device, and a key pressed through XTEST repeats by the
// settings of the server's XTEST keyboard, not by the core keyboard's. So every keyboard gets
// them: the master and each of its slaves.
std::vector<int> Keyboards(Display* display) {
  std::vector<int> ids;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (devices[i].use == XIMasterKeyboard || devices[i].use == XISlaveKeyboard) {
      ids.push_back(devices[i].deviceid);
    }
  }
  if (devices) XIFreeDeviceInfo(devices);
  if (ids.empty()) ids.push_back(XkbUseCoreKbd);
  return ids;
}

// Switching XKB's RepeatKeys control also stops a key that is already repeating.
void SetRepeat(Display* display, bool on) {
  for (int id : Keyboards(display)) {
    XkbChangeEnabledControls(display, static_cast<unsigned>(id), XkbRepeatKeysMask,
                             on ? XkbRepeatKeysMask : 0);
  }
  XSync(display, False);
}

int Repeat(Display* display, int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[2], "off") == 0) {
    SetRepeat(display, false);
    return 0;
  }
  if (argc != 4) return Usage();
  const int delay = std::atoi(argv[2]);
  const int rate = std::atoi(argv[3]);
  if (delay <= 0 || rate <= 0 || rate > 1000) return Usage();
  for (int id : Keyboards(display)) {
    // XKB takes the interval between repeats, not their rate.
    if (!XkbSetAutoRepeatRate(display, static_cast<unsigned>(id), static_cast<unsigned>(delay),
                              static_cast<unsigned>(1000 / rate))) {
      std::fprintf(stderr, "e2e_xkeys: the server refused the repeat rate\n");
      return 1;
    }
  }
  SetRepeat(display, true);
  return 0;
}

// A key event as if typed on the server's keyboard. (The request macros of Xlibint.h name the
// connection `dpy`.)
bool FakeKey(Display* dpy, KeyCode code, bool press) {
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (!XQueryExtension(dpy, XTestExtensionName, &opcode, &firstEvent, &firstError)) return false;
  LockDisplay(dpy);
  xXTestFakeInputReq* req;
  GetReq(XTestFakeInput, req);
  const CARD16 length = req->length;
  std::memset(req, 0, sizeof *req);
  req->reqType = static_cast<CARD8>(opcode);
  req->xtReqType = X_XTestFakeInput;
  req->length = length;
  req->type = press ? KeyPress : KeyRelease;
  req->detail = code;
  req->time = CurrentTime;
  req->root = None;
  UnlockDisplay(dpy);
  SyncHandle();
  XSync(dpy, False);
  return true;
}

// Counts the presses of `code` on the selected window until there are `target` of them or the
// key `until` is released (`released`); false when `seconds` ran out first.
bool WaitKeys(Display* display, KeyCode code, KeyCode until, int& presses, int target,
              double seconds, bool& released) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  released = false;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyRelease && event.xkey.keycode == until) {
        released = true;
        return true;
      }
      if (event.type == KeyPress && event.xkey.keycode == code && ++presses == target) {
        return true;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    poll(&fd, 1, static_cast<int>(left));
  }
}

// A press and a release of `code`; false, said on stderr, when the server has no XTEST.
bool Tap(Display* display, KeyCode code) {
  if (FakeKey(display, code, true) && FakeKey(display, code, false)) return true;
  std::fprintf(stderr, "e2e_xkeys: the server has no XTEST extension\n");
  return false;
}

// Whether the selected window got the next release of `code` within 30 s.
bool Released(Display* display, KeyCode code) {
  int presses = 0;
  bool released = false;
  WaitKeys(display, code, code, presses, -1, 30.0, released);
  return released;
}

int Hold(Display* display, int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "keep") == 0)) return Usage();
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const KeySym keysym = XStringToKeysym(argv[3]);
  const int target = std::atoi(argv[4]);
  const bool keep = argc == 6;
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (window == 0 || code == 0 || target <= 0) return Usage();
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  if (!supported) {
    std::fprintf(stderr, "e2e_xkeys: the server cannot report repeats without releases\n");
    return 1;
  }
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  XSync(display, False);
  if (!FakeKey(display, code, true)) {
    std::fprintf(stderr, "e2e_xkeys: the server has no XTEST extension\n");
    return 1;
  }
  int presses = 0;
  bool released = false;
  // Generous, for a loaded machine: the slowest repeat the tests ask for still gives a press
  // every 50 ms.
  const double seconds = 30.0 + target * 0.1;
  const bool reached = WaitKeys(display, code, code, presses, target, seconds, released);
  if (released) {
    std::fprintf(stderr, "e2e_xkeys: unexpected release after %d presses of %s\n", presses,
                 argv[3]);
    return 1;
  }
  // The last event to wait for: the release of the held key, or with keep that of the key
  // that stops the repeat. The server sends the window its events in order, so every press
  // before it has then been counted, and none comes after it.
  KeyCode last = code;
  if (keep) {
    // The server repeats only the last key pressed: a press of another key takes the repeat
    // over, and its release ends it, while the held key stays down. The mute key has no key
    // code in the program, so the game never hears of it.
    last = XKeysymToKeycode(display, XStringToKeysym("XF86AudioMute"));
    if (last == 0 || !FakeKey(display, last, true) || !FakeKey(display, last, false)) {
      std::fprintf(stderr, "e2e_xkeys: no mute key to stop the repeat with\n");
      return 1;
    }
  } else {
    FakeKey(display, code, false);
  }
  int extra = 0;
  WaitKeys(display, code, last, extra, -1, 30.0, released);
  std::printf("presses %d\n", presses + extra);
  if (!reached || !released) {
    std::fprintf(stderr, "e2e_xkeys: %s after %d presses of %s\n",
                 reached ? "the window never got the last release" : "no more repeats",
                 presses + extra, argv[3]);
    return 1;
  }
  return 0;
}

// The code points of UTF-8 text; empty when it is not valid UTF-8.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) return {};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next >> 6) != 2) return {};
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

// Types text with a key code of its own for every character, both levels bound to it, so no
// modifier is needed. xdotool binds a character missing from the keyboard to a spare key code
// only while it types it; a program slow to read its events then looks the key up after the
// binding is gone and gets another character or none. These bindings stay, and the server
// tells every client of them before the presses that use them.
int Type(Display* display, int argc, char** argv) {
  if (argc != 4) return Usage();
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const std::vector<char32_t> text = CodePoints(argv[3]);
  if (window == 0 || text.empty()) return Usage();
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  std::vector<KeyCode> codes;
  for (char32_t c : text) {
    // Latin-1 characters are their own key symbols; the others are Unicode key symbols.
    const KeySym sym = c < 0x100 ? c : 0x1000000 + c;
    int per = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &per);
    KeyCode code = 0, spare = 0;
    for (int k = maxCode; k >= minCode && code == 0; --k) {
      const KeySym* syms = &map[(k - minCode) * per];
      if (per >= 2 && syms[0] == sym && syms[1] == sym) code = static_cast<KeyCode>(k);
      bool empty = true;
      for (int j = 0; j < per; ++j) empty = empty && syms[j] == NoSymbol;
      if (empty && spare == 0) spare = static_cast<KeyCode>(k);
    }
    XFree(map);
    if (code == 0) {
      if (spare == 0) {
        std::fprintf(stderr, "e2e_xkeys: no spare key code for U+%04X\n", unsigned(c));
        return 1;
      }
      KeySym both[2] = {sym, sym};
      XChangeKeyboardMapping(display, spare, 2, both, 1);
      XSync(display, False);
      code = spare;
    }
    codes.push_back(code);
  }
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  XSync(display, False);
  for (KeyCode code : codes) {
    if (!Tap(display, code)) return 1;
  }
  // The window's key events come in order: when the last character's release is there, all
  // of them are.
  for (size_t i = 0; i < codes.size(); ++i) {
    if (!Released(display, codes[i])) {
      std::fprintf(stderr, "e2e_xkeys: the window never got character %zu of the text\n", i + 1);
      return 1;
    }
  }
  return 0;
}

int Group(Display* display, int argc, char** argv) {
  if (argc != 3) return Usage();
  const int group = std::atoi(argv[2]);
  if (group < 0 || group > 3) return Usage();
  if (!XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group))) return 1;
  XSync(display, False);
  return 0;
}

int Press(Display* display, int argc, char** argv) {
  if (argc < 4) return Usage();
  const Window window = std::strtoul(argv[2], nullptr, 0);
  std::vector<KeyCode> codes;
  for (int i = 3; i < argc; ++i) {
    const KeySym keysym = XStringToKeysym(argv[i]);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (code == 0) {
      std::fprintf(stderr, "e2e_xkeys: no key has %s\n", argv[i]);
      return 1;
    }
    codes.push_back(code);
  }
  if (window == 0) return Usage();
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  XSync(display, False);
  for (KeyCode code : codes) {
    if (!Tap(display, code)) return 1;
    if (!Released(display, code)) {
      std::fprintf(stderr, "e2e_xkeys: the window never got the release of key %d\n", code);
      return 1;
    }
    // A release and a press of one key within the same moment read as the server's repeat to
    // the game's toolkit, which would drop the release: the next key comes a little later, as
    // xdotool's --delay does.
    poll(nullptr, 0, 30);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "e2e_xkeys: cannot open the display\n");
    return 1;
  }
  const std::string what = argv[1];
  int status = 2;
  if (what == "repeat") {
    status = Repeat(display, argc, argv);
  } else if (what == "hold") {
    status = Hold(display, argc, argv);
  } else if (what == "type") {
    status = Type(display, argc, argv);
  } else if (what == "group") {
    status = Group(display, argc, argv);
  } else if (what == "press") {
    status = Press(display, argc, argv);
  } else {
    Usage();
  }
  XCloseDisplay(display);
  return status;
}
