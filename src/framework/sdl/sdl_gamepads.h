// SdlGamepads: the game controllers SDL knows (its built-in mappings, and those named by
// SDL_GAMECONTROLLERCONFIG or SDL_GAMECONTROLLERCONFIG_FILE, which SDL reads itself), opened as
// they are plugged in and closed as they go, their events handed to GamepadKeys. The auto-repeat
// follows the keyboard's, read from the X server at every button press (X's defaults elsewhere).
// Used by SdlHost only.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/message.h"
#include "framework/sdl/gamepad_keys.h"

// The game's button for a game controller's button; nothing for those the game does not use
// (Start is the host's own).
std::optional<PadButton> GameButton(Uint8 button);

class SdlGamepads {
 public:
  SdlGamepads() = default;
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;
  ~SdlGamepads();

  // Starts SDL's game controller subsystem. Without it there are no pads, which is no fault.
  void Start();
  // Closes the pads and the subsystem; the destructor does it too.
  void Stop();
  bool Started() const { return started_; }
  void SetWindow(SDL_Window* window) { window_ = window; }

  struct Result {
    bool handled = false;  // the event was a game controller's
    bool start = false;    // a Start button went down
  };
  // A game controller's event: the game's key messages it makes are appended to `out`.
  Result Handle(const SDL_Event& event, PadTurn turn, std::vector<Message>& out);
  void Tick(uint64_t nowMs, PadTurn turn, std::vector<Message>& out) {
    keys_.Tick(nowMs, turn, out);
  }
  std::optional<uint64_t> NextRepeatMs() const { return keys_.NextRepeatMs(); }
  bool IsOpen(SDL_JoystickID pad) const { return open_.count(pad) != 0; }
  const GamepadKeys& Keys() const { return keys_; }

 private:
  struct Closer {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  void ReadRepeat();

  bool started_ = false;
  SDL_Window* window_ = nullptr;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
  GamepadKeys keys_;
};
