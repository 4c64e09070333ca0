// What one pixel of a composed frame belongs to. Each object is drawn in colours no other
// object uses, so one pixel names its owner; the right tank's set is the left one's with blue
// raised by one. The game's hit tests and the computer player's predictions both ask these.
#pragma once

#include <array>
#include <cstddef>

#include "render/raster/colorref.h"

namespace hit_colours {

inline constexpr std::array<COLORREF, 6> kLeftTank = {0x003366, 0x171717, 0x666699,
                                                      0x669966, 0xCCFFCC, 0x3366CC};
inline constexpr std::array<COLORREF, 6> kRightTank = {0x013366, 0x181717, 0x676699,
                                                       0x679966, 0xCDFFCC, 0x3466CC};
inline constexpr std::array<COLORREF, 5> kHouse = {0x222222, 0xFFECCC, 0x00CCFF, 0x0066FF,
                                                   0xC0C0C0};
inline constexpr std::array<COLORREF, 4> kTree = {0x0969C1, 0x00FF00, 0x009900, 0x111111};

template <size_t N>
constexpr bool InSet(COLORREF colour, const std::array<COLORREF, N>& set) {
  for (COLORREF c : set) {
    if (c == colour) return true;
  }
  return false;
}

}  // namespace hit_colours

constexpr bool IsLeftTankColour(COLORREF c) {
  return hit_colours::InSet(c, hit_colours::kLeftTank);
}
constexpr bool IsRightTankColour(COLORREF c) {
  return hit_colours::InSet(c, hit_colours::kRightTank);
}
constexpr bool IsHouseColour(COLORREF c) {
  return hit_colours::InSet(c, hit_colours::kHouse);
}
constexpr bool IsTreeColour(COLORREF c) {
  return hit_colours::InSet(c, hit_colours::kTree);
}
