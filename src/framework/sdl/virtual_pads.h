// VirtualPads: plays a pad script (pad_script.h) on SDL's virtual gamepads, a test aid read only
// by the SDL host from BRANODOL_PAD_SCRIPT. The pads it attaches are ordinary game controllers to
// the rest of the host: their events take the way a real pad's do. It runs on the game's thread,
// between the host's event polls, one step at a time, and ends by itself (every step is bounded).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/sdl/gamepad_keys.h"
#include "framework/sdl/pad_script.h"

class SdlGamepads;

class VirtualPads {
 public:
  // The script named by BRANODOL_PAD_SCRIPT; none without the variable. False, with `error`,
  // when the file cannot be read or is not a script.
  static bool FromEnvironment(std::unique_ptr<VirtualPads>& out, std::string& error);

  explicit VirtualPads(std::vector<PadStep> steps) : steps_(std::move(steps)) {}
  ~VirtualPads();

  struct World {
    const SdlGamepads& pads;
    PadTurn turn;
    bool dialogOpen;
  };
  // Plays the steps that can go now.
  void Run(uint64_t nowMs, const World& world);
  // When Run has something to do next; nothing once the script is over.
  std::optional<uint64_t> NextMs(uint64_t nowMs) const;

 private:
  bool Step(uint64_t nowMs, const World& world, bool first);  // false: the step waits
  SDL_Joystick* Pad(int number) const;

  std::vector<PadStep> steps_;
  size_t next_ = 0;
  uint64_t waitUntil_ = 0;
  uint64_t stepSince_ = 0;  // when the step now playing began
  bool stepStarted_ = false;
  struct Attached {
    int deviceIndex = -1;
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;  // ours, to set its buttons and axes
  };
  std::vector<Attached> attached_;
};
