// PadScript: a test aid. A small script of gamepad events that the SDL host plays on SDL's
// virtual gamepads, so that the real program can be played with pads where none is plugged in.
// This file only reads the script; virtual_pads.h plays it. One step a line, '#' starts a
// comment:
//
//   attach                     a new virtual gamepad, numbered 1, 2, ... in attach order
//   detach PAD                 unplugs it (its held buttons go with it)
//   press PAD BUTTON           BUTTON: south east west north start up down left right
//   release PAD BUTTON
//   axis PAD leftx|lefty VALUE VALUE from -32768 to 32767
//   hold PAD BUTTON COUNT      presses, and releases once the game got COUNT key-downs from it
//                              (Start, which types nothing, at once)
//   wait MS                    at most 10000
//   await dialog               until a dialog (the title menu, say) is open
//   await turn left|right      until that side is to move
//
// Bounded: at most 64 KiB, 1000 steps, 4 pads; each await and hold gives up after 60 s.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PadStep {
  enum class Kind {
    kAttach,
    kDetach,
    kPress,
    kRelease,
    kAxis,
    kHold,
    kWait,
    kAwaitDialog,
    kAwaitLeft,
    kAwaitRight
  };
  Kind kind = Kind::kWait;
  int pad = 0;      // 1 for the first pad attached
  int control = 0;  // a button by its place in kPadScriptButtons, an axis 0 leftx, 1 lefty
  int value = 0;    // the axis value, the hold's count, the wait's milliseconds
};

// The buttons' names, in the order of their numbers in a step.
inline constexpr const char* kPadScriptButtons[] = {"south", "east", "west", "north", "start",
                                                    "up",    "down", "left", "right"};

inline constexpr size_t kPadScriptMaxBytes = 64 * 1024;
inline constexpr size_t kPadScriptMaxSteps = 1000;
inline constexpr int kPadScriptMaxPads = 4;
inline constexpr uint32_t kPadScriptMaxWaitMs = 10000;
inline constexpr uint32_t kPadScriptGiveUpMs = 60000;

// The steps of `text`; on a fault, none and `error` naming the line.
std::vector<PadStep> ParsePadScript(std::string_view text, std::string& error);
