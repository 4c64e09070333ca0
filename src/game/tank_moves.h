// Driving and barrel elevation as plain rules: one key's step for the tank to move, and the
// blocking tests that stop a tank in front of its opponent and of the obstacles. The obstacle
// test is passed in, so the game asks its back buffer and the computer player a frame of its own.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/numeric.h"
#include "game/tank.h"

// The barrel keeps a length of about 50: its rise is stepped, its reach derived.
inline int BarrelReach(int rise) {
  return TruncSat(std::sqrt(2500.0 - static_cast<double>(rise) * rise));
}

// Whether the tank on the left (isLeft) or right may not drive toward the other one: 146 pixels
// apart at the least, or 10 pixels of the tree or the house in the front column's 60 ground rows.
template <class ObstacleTest>
bool TankBlocked(const CTank& left, const CTank& right, bool isLeft, ObstacleTest isObstacle) {
  const CTank& mover = isLeft ? left : right;
  const int front = isLeft ? left.m_nX + 30 : right.m_nX - 40;
  if (isLeft ? front + 76 >= right.m_nX - 40 : front - 76 <= left.m_nX + 30) return true;
  int count = 0;
  for (int y = mover.m_nY; y > mover.m_nY - 60; --y) {
    if (isObstacle(front, y)) ++count;
  }
  return count >= 10;
}

// One of "w", "s", "d", "a" for the tank on the left (isLeft) or right; true when it changed.
template <class ObstacleTest>
bool StepTank(CTank& left, CTank& right, bool isLeft, uint32_t ch, ObstacleTest isObstacle) {
  CTank& tank = isLeft ? left : right;
  switch (ch) {
    case 'w':
      // The left tank asks whether it still reaches forward, the right whether it is below
      // the top; both stop at a rise of 50.
      if (isLeft ? tank.m_nBarrelX > 0 : tank.m_nBarrelY < 50) {
        tank.m_nBarrelY += 1;
        tank.m_nBarrelX = BarrelReach(tank.m_nBarrelY);
        return true;
      }
      return false;
    case 's':
      if (tank.m_nBarrelY != -10) {
        tank.m_nBarrelY -= 1;
        tank.m_nBarrelX = BarrelReach(tank.m_nBarrelY);
        return true;
      }
      return false;
    case 'd':
      if (isLeft ? !TankBlocked(left, right, true, isObstacle) : tank.m_nX + 40 < 1010) {
        tank.m_nX += 1;
        tank.RollWheels(true);
        return true;
      }
      return false;
    case 'a':
      if (isLeft ? tank.m_nX - 40 > 0 : !TankBlocked(left, right, false, isObstacle)) {
        tank.m_nX -= 1;
        tank.RollWheels(false);
        return true;
      }
      return false;
    default:
      return false;
  }
}
