// CBRAMORIIDoc: the whole state of a match. It has no logic: the view's handlers read and write
// its public fields directly. One instance lives for the whole process; every new match resets
// it in place (the new-game set-up) and it is never saved.
#pragma once

#include <cstdint>

#include "framework/document.h"
#include "game/catalogue.h"
#include "game/tank.h"
#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

class CBRAMORIIDoc : public CDocument {
 public:
  CBRAMORIIDoc();
  ~CBRAMORIIDoc() override;

  bool OnNewDocument() override { return CDocument::OnNewDocument(); }
  void Serialize() override {}

  // Fields in declaration order. Unset ones get a harmless value until a new match sets them.
  int m_nTreeX = 200;  // top-left of the tree on the field; never changes
  int m_nTreeY = 330;
  int m_nHouseX = 400;  // top-left of the block of flats; never changes
  int m_nHouseY = 350;
  int m_nAimX = 510;  // centre of the alien crosshair; no limits
  int m_nAimY = 370;
  int m_nRayA = 0;  // the alien strike's path A*x + B*y + C = 0
  int m_nRayB = 0;
  int m_nRayC = 0;
  bool m_bStarted = false;     // a match has been set up; never cleared again
  bool m_bAlienMode = false;   // alien aiming mode is on
  int m_nAimAreaW = 1020;      // half of it is the crosshair's home x
  int m_nAimAreaH = 740;       // half of it is the crosshair's home y
  int m_nSeed = 1256;          // seed counter of the strike's sparks
  CBrush m_brWhite{0xFFFFFF};  // with the white stock pen: holes in house and tree
  bool m_bLaser = false;       // a laser shot was fired during the current character

#define BRANODOL_DECLARE_BITMAP(role, id) CBitmap m_bmp##role;
  BRANODOL_ALL_PICTURES(BRANODOL_DECLARE_BITMAP)
#undef BRANODOL_DECLARE_BITMAP
#define BRANODOL_DECLARE_DESCRIPTION(role, id) BITMAP m_bm##role{};
  BRANODOL_ALL_PICTURES(BRANODOL_DECLARE_DESCRIPTION)
#undef BRANODOL_DECLARE_DESCRIPTION
#define BRANODOL_DECLARE_SURFACE(role, id) CDC m_dc##role;
  BRANODOL_ALL_PICTURES(BRANODOL_DECLARE_SURFACE)
#undef BRANODOL_DECLARE_SURFACE

  uint8_t m_nTurn = 1;  // 1: the left player's turn (m_tankLeft), 0: the right player's
  CPen m_penLaser{PS_SOLID, 4, 0xC00000};
  CPen m_penAim{PS_SOLID, 3, 0x406000};
  CTank m_tankRight;  // the second player: starts at x 950, faces left
  CTank m_tankLeft;   // the first player: starts at x 100, faces right, moves first
  int m_nCharge = 0;  // cannon charge: +1 per key-down of space, 0 again on release
  int m_nCardLeftX = 100, m_nCardLeftY = 50;
  int m_nCardRightX = 850, m_nCardRightY = 50;
  int m_nRingLeftX = 10, m_nRingLeftY = 50;
  int m_nRingRightX = 920, m_nRingRightY = 50;
  int m_nFuelRingLeftX = 10, m_nFuelRingLeftY = 50;
  int m_nFuelRingRightX = 920, m_nFuelRingRightY = 50;

  // Loads every picture of the match afresh (all but the title), in catalogue order.
  void LoadMatchPictures(CDC* window);
  // Loads the title picture into m_bmpTitle / m_dcTitle.
  void LoadTitlePicture(CDC* window);
};
