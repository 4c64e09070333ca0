/*
 * Plays a list of parsed steps against SDL's virtual joysticks, keeping its place in the list
 * between calls. Run starts the current step, asks Step whether it is finished, and goes on to the
 * next in the same call until one has to wait. NextMs then tells the caller when to call Run
 * again. Pads are numbered from 1 in the order of their attach steps, and a number stays taken
 * after its pad is detached. A step that waits too long ends the script.
 */
#include "framework/sdl/virtual_pads.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/sdl/sdl_gamepads.h"

namespace {

// A step's `control` is an index into this table, so the order has to match kPadScriptButtons; the
// assertion below compares just the lengths.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
static_assert(std::size(kButtons) == std::size(kPadScriptButtons));

constexpr uint64_t kPollMs = 10;  // how often a waiting step looks again

void Note(const std::string& text) {
  std::fprintf(stderr, "branodol: pad script: %s\n", text.c_str());
}

}  // namespace

bool VirtualPads::FromEnvironment(std::unique_ptr<VirtualPads>& out, std::string& error) {
  const char* path = std::getenv("BRANODOL_PAD_SCRIPT");
  if (!path || !*path) return true;
  std::ifstream file(path, std::ios::binary);
  // One byte more than the limit, so that a longer file still yields a text over the limit instead
  // of being cut to a valid length.
  std::string text(kPadScriptMaxBytes + 1, '\0');
  if (file) file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the fail bit together with the end-of-file bit, which is
  // the normal case. Failure without end of file means that it did not open or could not be read.
  if (!file && !file.eof()) {
    error = std::string("cannot read ") + path;
    return false;
  }
  text.resize(static_cast<size_t>(file.gcount()));
  std::vector<PadStep> steps = ParsePadScript(text, error);
  if (!error.empty()) {
    error = std::string(path) + ": " + error;
    return false;
  }
  out = std::make_unique<VirtualPads>(std::move(steps));
  return true;
}

VirtualPads::~VirtualPads() {
  for (Attached& a : attached_) {
    // A detached pad has a null joystick here, so its handle is not closed twice.
    if (a.joystick) SDL_JoystickClose(a.joystick);
  }
}

SDL_Joystick* VirtualPads::Pad(int number) const {
  // Number 0 wraps round to a huge index and fails the range check like a number that is too high.
  const size_t i = static_cast<size_t>(number - 1);
  return i < attached_.size() ? attached_[i].joystick : nullptr;
}

void VirtualPads::Run(uint64_t nowMs, const World& world) {
  while (next_ < steps_.size()) {
    const bool first = !stepStarted_;
    // The start time is taken once per step, so the give-up limit below counts from the step's
    // first try, not from the latest one.
    if (first) {
      stepStarted_ = true;
      stepSince_ = nowMs;
    }
    if (!Step(nowMs, world, first)) {
      if (nowMs - stepSince_ < kPadScriptGiveUpMs) return;
      Note("step " + std::to_string(next_ + 1) + " waited 60 s: the script stops");
      // Moving past the end is what stops the script: Run has nothing left to play and NextMs
      // returns nothing.
      next_ = steps_.size();
      return;
    }
    stepStarted_ = false;
    ++next_;
  }
}

std::optional<uint64_t> VirtualPads::NextMs(uint64_t nowMs) const {
  if (next_ >= steps_.size()) return std::nullopt;
  // A started wait knows its end exactly. Other steps depend on things outside this class, so they
  // are looked at again after kPollMs.
  if (steps_[next_].kind == PadStep::Kind::kWait && stepStarted_) return waitUntil_;
  return nowMs + kPollMs;
}

// `first` is true on a step's first call alone. Attach, hold and wait do their one-time work then,
// and later calls just check whether they are done.
bool VirtualPads::Step(uint64_t nowMs, const World& world, bool first) {
  using K = PadStep::Kind;
  const PadStep& s = steps_[next_];
  switch (s.kind) {
    case K::kAttach: {
      if (!first) {
        // Attached already: the script goes on once the host has opened it.
        const Attached& a = attached_.back();
        return a.id < 0 || world.pads.IsOpen(a.id);
      }
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      // desc.name only points into this string, so it must outlive the attach call.
      const std::string name = "Branodol test pad " + std::to_string(attached_.size() + 1);
      desc.name = name.c_str();
      Attached a;
      a.deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
      if (a.deviceIndex >= 0) {
        a.joystick = SDL_JoystickOpen(a.deviceIndex);
        a.id = a.joystick ? SDL_JoystickInstanceID(a.joystick) : -1;
      }
      if (!a.joystick) Note(std::string("cannot attach a virtual pad: ") + SDL_GetError());
      // A failed attach is recorded too, so later pads keep their numbers. Its id of -1 lets the
      // script go on, and its null joystick turns later button and axis steps for it into no-ops.
      attached_.push_back(a);
      return a.id < 0 || world.pads.IsOpen(a.id);
    }
    case K::kDetach: {
      Attached& a = attached_[static_cast<size_t>(s.pad - 1)];
      if (a.joystick) {
        // The id stays in the record after the handle is closed, as the search below needs it.
        SDL_JoystickClose(a.joystick);
        a.joystick = nullptr;
        // Device indexes move as pads go: find ours again by its instance id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
          if (SDL_JoystickGetDeviceInstanceID(i) == a.id) SDL_JoystickDetachVirtual(i);
        }
      }
      return true;
    }
    case K::kPress:
    case K::kRelease:
      if (SDL_Joystick* pad = Pad(s.pad)) {
        SDL_JoystickSetVirtualButton(pad, kButtons[s.control], s.kind == K::kPress ? 1 : 0);
        SDL_JoystickUpdate();  // its event now, before the next step changes the state again
      }
      return true;
    case K::kAxis:
      if (SDL_Joystick* pad = Pad(s.pad)) {
        SDL_JoystickSetVirtualAxis(
            pad, s.control == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY,
            static_cast<Sint16>(s.value));
        SDL_JoystickUpdate();
      }
      return true;
    case K::kHold: {
      SDL_Joystick* pad = Pad(s.pad);
      if (!pad) return true;
      const SDL_JoystickID id = attached_[static_cast<size_t>(s.pad - 1)].id;
      if (first) {
        SDL_JoystickSetVirtualButton(pad, kButtons[s.control], 1);
        SDL_JoystickUpdate();
        // The first call ends here even for a small count, so the host gets to handle the press
        // before the key-downs are counted.
        return false;
      }
      // Counted as the game gets them, whenever the host gets round to the press.
      // Start types no key of the game's: it has nothing to count, and is let go at once.
      const std::optional<PadButton> button = GameButton(kButtons[s.control]);
      // With a value of 3 the button stays down while the count is 0, 1 or 2 and is released once
      // it reaches 3.
      if (button &&
          world.pads.Keys().KeyDownsOfHeld(id, *button) < static_cast<uint64_t>(s.value)) {
        return false;
      }
      SDL_JoystickSetVirtualButton(pad, kButtons[s.control], 0);
      SDL_JoystickUpdate();
      return true;
    }
    case K::kWait:
      // A wait of 250 begun at 1000 ends at 1250; a wait of 0 is over in the same call.
      if (first) waitUntil_ = nowMs + static_cast<uint64_t>(s.value);
      return nowMs >= waitUntil_;
    case K::kAwaitDialog:
      return world.dialogOpen;
    case K::kAwaitLeft:
      return world.turn == PadTurn::kLeft;
    case K::kAwaitRight:
      return world.turn == PadTurn::kRight;
  }
  return true;
}
