#include "game/tank.h"

#include <cmath>

CTank::CTank() {
  ResetForMatch(0);
}

void CTank::ResetForMatch(int x) {
  m_nMarkSide = -1;
  m_bAlienHelp = false;
  SetHealth(kFullHealth);
  SetFuel(kFullFuel);
  m_nX = x;
  m_nY = 600;
  SetBarrelX(30);
  SetBarrelY(40);
  SetMark1(0.0, kMarkRadius);  // both markers at the top of their circles
  SetMark2(0.0, kMarkRadius);
  m_nDamageFactor = 3;
  m_nHits = 0;
  m_nShots = 0;
}

void CTank::CopyMatchFields(const CTank& other) {
  m_nMarkSide = other.m_nMarkSide;
  m_dMarkRadius = other.m_dMarkRadius;
  m_bAlienHelp = other.m_bAlienHelp;
  m_strName = other.m_strName;
  m_nHits = other.m_nHits;
  m_nShots = other.m_nShots;
  m_dMark1X = other.m_dMark1X;
  m_dMark1Y = other.m_dMark1Y;
  m_dMark2X = other.m_dMark2X;
  m_dMark2Y = other.m_dMark2Y;
  m_nHealth = other.m_nHealth;
  m_nFuel = other.m_nFuel;
  m_nX = other.m_nX;
  m_nY = other.m_nY;
  m_nBarrelX = other.m_nBarrelX;
  m_nBarrelY = other.m_nBarrelY;
  m_nDamageFactor = other.m_nDamageFactor;
}

void CTank::RollWheels(bool toLarger) {
  m_dMarkRadius = kMarkRadius;
  const double r = m_dMarkRadius;
  const double x1 = m_dMark1X;
  // Moving right, the markers run left to right over the upper half and back over the lower
  // half: clockwise, as a wheel rolling right turns. Moving left reverses it.
  const int forwardSide = toLarger ? -1 : +1;
  bool changed = false;
  if (-r <= x1 && x1 < r && m_nMarkSide == forwardSide) {
    m_dMark1X += 0.5;
    m_dMark2X += 0.5;
    changed = true;
  } else if (-r < x1 && x1 <= r && m_nMarkSide == -forwardSide) {
    m_dMark1X -= 0.5;
    m_dMark2X -= 0.5;
    changed = true;
  }
  if (changed || !toLarger) {  // moving left recomputes unconditionally
    m_dMark1Y = std::sqrt(r * r - m_dMark1X * m_dMark1X);
    m_dMark2Y = std::sqrt(r * r - m_dMark2X * m_dMark2X);
  }
  if (m_dMark1X == r) m_nMarkSide = toLarger ? +1 : -1;
  if (m_dMark1X == -r) m_nMarkSide = toLarger ? -1 : +1;
}
