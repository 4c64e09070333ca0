// CTank: one player's record: position, barrel, health, laser fuel, score counters, damage
// factor, earned alien help, name, the wheel markers, and the pens and brushes the tank is drawn
// with. Both records create both colour sets; the left tank draws with set A, the right with
// set B, which is set A with blue raised by one so every pixel tells which tank it belongs to.
#pragma once

#include <string>

#include "render/raster/gdi_objects.h"

class CTank {
 public:
  static constexpr int kFullHealth = 80;      // the height in pixels of the health half ring
  static constexpr int kFullFuel = 80;        // the height in pixels of the fuel half ring
  static constexpr double kMarkRadius = 5.5;  // the circle each wheel marker travels on

  // The drawing objects of both sets, an empty name, and the match fields as ResetForMatch(0)
  // leaves them.
  CTank();

  // Every field a match changes back to its start, the tank standing at x on the ground line:
  // full health and fuel, barrel (30, 40), wheel markers upright, no hits, shots or alien help,
  // damage factor 3. The name and the drawing objects stay.
  void ResetForMatch(int x);

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetBarrelX() const { return m_nBarrelX; }
  int GetBarrelY() const { return m_nBarrelY; }
  void SetBarrelX(int x) { m_nBarrelX = x; }
  void SetBarrelY(int y) { m_nBarrelY = y; }
  int GetHealth() const { return m_nHealth; }
  void SetHealth(int health) { m_nHealth = health; }  // no clamping
  int GetFuel() const { return m_nFuel; }
  void SetFuel(int fuel) { m_nFuel = fuel; }  // no clamping
  std::string GetName() const { return m_strName; }
  void SetName(std::string name) { m_strName = std::move(name); }
  void SetMark1(double x, double y) { m_dMark1X = x, m_dMark1Y = y; }
  void SetMark2(double x, double y) { m_dMark2X = x, m_dMark2Y = y; }

  // Every field a match changes, and the name, taken from `other`; the drawing objects stay.
  // Lets a second record stand in for a tank, as the computer player's predictions need.
  void CopyMatchFields(const CTank& other);

  // Turns both wheel markers one step (0.5) for one pixel of travel; toLarger: moving right.
  void RollWheels(bool toLarger);

  // Fields in declaration order; read and written directly by the game's handlers.
  int m_nMarkSide;                     // +1: markers on the lower half of their circles, -1: upper
  double m_dMarkRadius = kMarkRadius;  // set again by RollWheels before every use
  CBrush m_brWheelA{0x669966};         // set A: the left tank
  CPen m_penWheelA{PS_SOLID, 1, 0x003366};
  CBrush m_brHubA{0x171717};
  CPen m_penBarrelA{PS_DOT, 2, 0x171717};  // wider than 1, so it draws solid
  CBrush m_brWheelB{0x679966};             // set B: the right tank
  CPen m_penWheelB{PS_SOLID, 1, 0x013366};
  CBrush m_brHubB{0x181717};
  CPen m_penBarrelB{PS_DOT, 2, 0x181717};
  bool m_bAlienHelp;      // one alien strike earned
  std::string m_strName;  // UTF-8, at most 7 characters after the set-up
  int m_nHits;
  int m_nShots;
  double m_dMark1X;  // left wheel marker: x offset from the wheel centre
  double m_dMark1Y;  // size of its y offset
  double m_dMark2X;  // right wheel marker
  double m_dMark2Y;
  int m_nHealth;        // kFullHealth is full; below 0 the match ends
  int m_nFuel;          // kFullFuel is full; the laser needs at least 1
  int m_nX;             // reference point: bottom of the wheels, between them
  int m_nY;             // the ground line; never changes during a match
  int m_nBarrelX;       // toward the opponent; trunc(sqrt(2500 - m_nBarrelY^2))
  int m_nBarrelY;       // up is positive, -10 ... 50
  int m_nDamageFactor;  // the opponent loses 3x this per cannon or laser hit, 4x per strike
};
