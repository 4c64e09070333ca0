/*
 * Turns SDL controller events into calls on keys_, which appends the resulting messages to the
 * caller's list. A pad is opened when its added event arrives and stays in open_, keyed by
 * instance id, until its removed event or Stop. Start must come first, and without a window set
 * the key repeat settings stay as they are.
 */
#include "framework/sdl/sdl_gamepads.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>

std::optional<PadButton> GameButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::kRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::kDown;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::kSouth;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::kWest;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::kNorth;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::kEast;
    default:
      return std::nullopt;
  }
}

SdlGamepads::~SdlGamepads() {
  Stop();
}

void SdlGamepads::Stop() {
  // The pads close while the subsystem is still up. Clearing started_ below lets the destructor
  // call this again without quitting twice.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void SdlGamepads::Start() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The keyboard's repeat as the X server has it now (xset r rate, the desktop's settings).
void SdlGamepads::ReadRepeat() {
  if (!window_) return;
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  unsigned delay = 0, interval = 0;
  if (XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delay, &interval) && delay > 0 &&
      interval > 0) {
    keys_.SetRepeat({delay, interval});
  }
}

SdlGamepads::Result SdlGamepads::Handle(const SDL_Event& event, PadTurn turn,
                                        std::vector<Message>& out) {
  Result result;
  const uint64_t now = SDL_GetTicks64();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index; in the other controller events it is the instance id,
      // hence the lookup below.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (open_.count(id) != 0) {
        SDL_GameControllerClose(controller);  // opened twice: SDL counts, keep one
      } else {
        open_[id].reset(controller);
        keys_.Added(id);
        ReadRepeat();
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      keys_.Removed(event.cdevice.which, turn, out);
      open_.erase(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        // Start never reaches keys_; its release counts as handled but leaves `start` false.
        result.start = down;
      } else if (const std::optional<PadButton> button = GameButton(event.cbutton.button)) {
        // Read before the press is passed on, so a changed keyboard setting applies to this press
        // already.
        if (down) ReadRepeat();
        keys_.Button(event.cbutton.which, *button, down, now, turn, out);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
          event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        const PadAxis axis =
            event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::kLeftX : PadAxis::kLeftY;
        keys_.Axis(event.caxis.which, axis, event.caxis.value, now, turn, out);
      }
      break;
    default:
      return result;
  }
  // Also reached for unused buttons, other axes and a pad that failed to open.
  result.handled = true;
  return result;
}
