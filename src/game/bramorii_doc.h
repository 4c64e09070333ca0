// CBRAMORIIDoc: the whole state of a match. It has no logic: the view's handlers read and write
// its public fields directly. One instance lives for the whole process; every new match resets
// it in place (the new-game set-up) and it is never saved.
#pragma once

#include <cstdint>

#include "framework/document.h"
#include "game/tank.h"
#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

class CBRAMORIIDoc : public CDocument {
 public:
  CBRAMORIIDoc();
  ~CBRAMORIIDoc() override;

  bool OnNewDocument() override { return CDocument::OnNewDocument(); }
  void Serialize() override {}

  // Fields in declaration order. Those a new match sets are given by ResetForMatch; the
  // constructor gives them the same values, harmless before the first match.
  int m_nTreeX = 200;  // top-left of the tree on the field; never changes
  int m_nTreeY = 330;
  int m_nHouseX = 400;  // top-left of the block of flats; never changes
  int m_nHouseY = 350;
  int m_nAimX;  // centre of the alien crosshair; no limits
  int m_nAimY;
  int m_nRayA = 0;  // the alien strike's path A*x + B*y + C = 0
  int m_nRayB = 0;
  int m_nRayC = 0;
  bool m_bStarted = false;     // a match has been set up; never cleared again
  bool m_bAlienMode;           // alien aiming mode is on
  int m_nAimAreaW;             // half of it is the crosshair's home x
  int m_nAimAreaH;             // half of it is the crosshair's home y
  int m_nSeed;                 // seed counter of the strike's sparks
  CBrush m_brWhite{0xFFFFFF};  // with the white stock pen: holes in house and tree
  bool m_bLaser;               // a laser shot was fired during the current character

  // The catalogue: one bitmap, one description and one memory surface per picture, in the
  // order the new-game set-up loads them; the title comes last and is loaded by the title paint.
  // m_dcBack is the back buffer every frame is composed in; it records its frames, so read its
  // pixels only after m_bmpBack.Settle() (src/render/raster/README.md).
  CBitmap m_bmpStats;
  CBitmap m_bmpBack;
  CBitmap m_bmpField;
  CBitmap m_bmpSnapshot;
  CBitmap m_bmpBlast1;
  CBitmap m_bmpBlast2;
  CBitmap m_bmpBlast3;
  CBitmap m_bmpGaugeFrameLeft;
  CBitmap m_bmpGaugeFrameRight;
  CBitmap m_bmpGaugeRight;
  CBitmap m_bmpGaugeLeft;
  CBitmap m_bmpBall;
  CBitmap m_bmpHouse;
  CBitmap m_bmpCrater;
  CBitmap m_bmpTree;
  CBitmap m_bmpCardOn;
  CBitmap m_bmpCardOff;
  CBitmap m_bmpHealthRing;
  CBitmap m_bmpRing;
  CBitmap m_bmpPopHealth;
  CBitmap m_bmpPopFuel;
  CBitmap m_bmpPopDamage;
  CBitmap m_bmpUfo;
  CBitmap m_bmpFireball;
  CBitmap m_bmpFuelRing;
  CBitmap m_bmpTankLeft;
  CBitmap m_bmpTankRight;
  CBitmap m_bmpTitle;
  BITMAP m_bmStats{};
  BITMAP m_bmBack{};
  BITMAP m_bmField{};
  BITMAP m_bmSnapshot{};
  BITMAP m_bmBlast1{};
  BITMAP m_bmBlast2{};
  BITMAP m_bmBlast3{};
  BITMAP m_bmGaugeFrameLeft{};
  BITMAP m_bmGaugeFrameRight{};
  BITMAP m_bmGaugeRight{};
  BITMAP m_bmGaugeLeft{};
  BITMAP m_bmBall{};
  BITMAP m_bmHouse{};
  BITMAP m_bmCrater{};
  BITMAP m_bmTree{};
  BITMAP m_bmCardOn{};
  BITMAP m_bmCardOff{};
  BITMAP m_bmHealthRing{};
  BITMAP m_bmRing{};
  BITMAP m_bmPopHealth{};
  BITMAP m_bmPopFuel{};
  BITMAP m_bmPopDamage{};
  BITMAP m_bmUfo{};
  BITMAP m_bmFireball{};
  BITMAP m_bmFuelRing{};
  BITMAP m_bmTankLeft{};
  BITMAP m_bmTankRight{};
  BITMAP m_bmTitle{};
  CDC m_dcStats;
  CDC m_dcBack;
  CDC m_dcField;
  CDC m_dcSnapshot;
  CDC m_dcBlast1;
  CDC m_dcBlast2;
  CDC m_dcBlast3;
  CDC m_dcGaugeFrameLeft;
  CDC m_dcGaugeFrameRight;
  CDC m_dcGaugeRight;
  CDC m_dcGaugeLeft;
  CDC m_dcBall;
  CDC m_dcHouse;
  CDC m_dcCrater;
  CDC m_dcTree;
  CDC m_dcCardOn;
  CDC m_dcCardOff;
  CDC m_dcHealthRing;
  CDC m_dcRing;
  CDC m_dcPopHealth;
  CDC m_dcPopFuel;
  CDC m_dcPopDamage;
  CDC m_dcUfo;
  CDC m_dcFireball;
  CDC m_dcFuelRing;
  CDC m_dcTankLeft;
  CDC m_dcTankRight;
  CDC m_dcTitle;

  uint8_t m_nTurn;  // 1: the left player's turn (m_tankLeft), 0: the right player's
  CPen m_penLaser{PS_SOLID, 4, 0xC00000};
  CPen m_penAim{PS_SOLID, 3, 0x406000};
  CTank m_tankRight;               // the second player: starts at x 950, faces left
  CTank m_tankLeft;                // the first player: starts at x 100, faces right, moves first
  int m_nCharge = 0;               // cannon charge: +1 per key-down of space, 0 again on release
  int m_nCardLeftX, m_nCardLeftY;  // top-left of each player's alien card
  int m_nCardRightX, m_nCardRightY;
  int m_nRingLeftX, m_nRingLeftY;  // top-left of each status circle and health half ring
  int m_nRingRightX, m_nRingRightY;
  int m_nFuelRingLeftX, m_nFuelRingLeftY;  // top-left of each fuel half ring
  int m_nFuelRingRightX, m_nFuelRingRightY;

  // Every field of the match and of both players back to its start, in the set-up's order:
  // no laser shot, no aiming mode, no charge, the crosshair at home, the sparks' seed, both tanks
  // on their sides, the status pictures' places, the left player to move, and the match started.
  void ResetForMatch();
  // Loads every picture of the match afresh (all but the title), in catalogue order.
  void LoadMatchPictures(CDC* window);
  // Loads the title picture into m_bmpTitle / m_dcTitle.
  void LoadTitlePicture(CDC* window);

 private:
  void ResetPlayFields();  // the match state's own share of ResetForMatch
};
