// CTank: one player's record: position, barrel, health, laser fuel, score counters, damage
// factor, earned alien help, name, the wheel markers, and the pens and brushes the tank is drawn
// with. Both records create both colour sets; the left tank draws with set A, the right with
// set B, which is set A with blue raised by one so every pixel tells which tank it belongs to.
#pragma once

#include <string>

#include "render/raster/gdi_objects.h"

class CTank {
 public:
  CTank();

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

  // Turns both wheel markers one step (0.5) for one pixel of travel; toLarger: moving right.
  void RollWheels(bool toLarger);

  // Fields in declaration order; read and written directly by the game's handlers.
  int m_nMarkSide = -1;         // +1: markers on the lower half of their circles, -1: upper
  double m_dMarkRadius = 5.5;   // set again by RollWheels before every use
  CBrush m_brWheelA{0x669966};  // set A: the left tank
  CPen m_penWheelA{PS_SOLID, 1, 0x003366};
  CBrush m_brHubA{0x171717};
  CPen m_penBarrelA{PS_DOT, 2, 0x171717};  // wider than 1, so it draws solid
  CBrush m_brWheelB{0x679966};             // set B: the right tank
  CPen m_penWheelB{PS_SOLID, 1, 0x013366};
  CBrush m_brHubB{0x181717};
  CPen m_penBarrelB{PS_DOT, 2, 0x181717};
  bool m_bAlienHelp = false;  // one alien strike earned
  std::string m_strName;      // UTF-8, at most 7 characters after the set-up
  int m_nHits = 0;
  int m_nShots = 0;
  double m_dMark1X = 0.0;  // left wheel marker: x offset from the wheel centre
  double m_dMark1Y = 5.5;  // size of its y offset
  double m_dMark2X = 0.0;  // right wheel marker
  double m_dMark2Y = 5.5;
  int m_nHealth = 80;  // 80 is full; below 0 the match ends
  int m_nFuel = 80;    // 80 is full; the laser needs at least 1
  int m_nX = 0;        // reference point: bottom of the wheels, between them
  int m_nY = 600;
  int m_nBarrelX = 30;      // toward the opponent; trunc(sqrt(2500 - m_nBarrelY^2))
  int m_nBarrelY = 40;      // up is positive, -10 ... 50
  int m_nDamageFactor = 3;  // the opponent loses 3x this per cannon or laser hit
};
