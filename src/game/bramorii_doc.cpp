#include "game/bramorii_doc.h"

#include "game/catalogue.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kLeftStartX = 100;  // the first player starts on the left, facing right
constexpr int kRightStartX = 950;

}  // namespace

// Not started, no charge, the obstacles, the pens and the white brush are the member
// initialisers; the rest holds its match values, so nothing is undefined before the first match.
CBRAMORIIDoc::CBRAMORIIDoc() {
  // The one bitmap whose frames mostly repeat the one before; whoever reads it settles it.
  m_bmpBack.RecordFrames();
  ResetPlayFields();
}

CBRAMORIIDoc::~CBRAMORIIDoc() = default;

void CBRAMORIIDoc::ResetForMatch() {
  ResetPlayFields();
  m_tankLeft.ResetForMatch(kLeftStartX);
  m_tankRight.ResetForMatch(kRightStartX);
  m_bStarted = true;
}

void CBRAMORIIDoc::ResetPlayFields() {
  m_bLaser = false;
  m_bAlienMode = false;
  // A space bar held across a new match must not carry the old match's charge into it.
  m_nCharge = 0;
  m_nAimAreaW = 1020;
  m_nAimAreaH = 740;
  m_nAimX = m_nAimAreaW / 2;  // the crosshair's home, where every strike sends it back
  m_nAimY = m_nAimAreaH / 2;
  m_nSeed = 1256;
  m_nCardLeftX = 100, m_nCardLeftY = 50;
  m_nCardRightX = 850, m_nCardRightY = 50;
  m_nFuelRingLeftX = 10, m_nFuelRingLeftY = 50;
  m_nFuelRingRightX = 920, m_nFuelRingRightY = 50;
  m_nRingLeftX = 10, m_nRingLeftY = 50;
  m_nRingRightX = 920, m_nRingRightY = 50;
  m_nTurn = 1;  // the left player moves first
}

void CBRAMORIIDoc::LoadMatchPictures(CDC* window) {
  const auto load = [window](int id, CBitmap& bitmap, CDC& surface, BITMAP& description) {
    LoadCatalogueEntry(id, bitmap, surface, description, window);
  };
  load(res::kPicStats, m_bmpStats, m_dcStats, m_bmStats);
  load(res::kPicBack, m_bmpBack, m_dcBack, m_bmBack);
  load(res::kPicField, m_bmpField, m_dcField, m_bmField);
  load(res::kPicSnapshot, m_bmpSnapshot, m_dcSnapshot, m_bmSnapshot);
  load(res::kPicBlast1, m_bmpBlast1, m_dcBlast1, m_bmBlast1);
  load(res::kPicBlast2, m_bmpBlast2, m_dcBlast2, m_bmBlast2);
  load(res::kPicBlast3, m_bmpBlast3, m_dcBlast3, m_bmBlast3);
  load(res::kPicGaugeFrameLeft, m_bmpGaugeFrameLeft, m_dcGaugeFrameLeft, m_bmGaugeFrameLeft);
  load(res::kPicGaugeFrameRight, m_bmpGaugeFrameRight, m_dcGaugeFrameRight, m_bmGaugeFrameRight);
  load(res::kPicGaugeRight, m_bmpGaugeRight, m_dcGaugeRight, m_bmGaugeRight);
  load(res::kPicGaugeLeft, m_bmpGaugeLeft, m_dcGaugeLeft, m_bmGaugeLeft);
  load(res::kPicBall, m_bmpBall, m_dcBall, m_bmBall);
  load(res::kPicHouse, m_bmpHouse, m_dcHouse, m_bmHouse);
  load(res::kPicCrater, m_bmpCrater, m_dcCrater, m_bmCrater);
  load(res::kPicTree, m_bmpTree, m_dcTree, m_bmTree);
  load(res::kPicCardOn, m_bmpCardOn, m_dcCardOn, m_bmCardOn);
  load(res::kPicCardOff, m_bmpCardOff, m_dcCardOff, m_bmCardOff);
  load(res::kPicHealthRing, m_bmpHealthRing, m_dcHealthRing, m_bmHealthRing);
  load(res::kPicRing, m_bmpRing, m_dcRing, m_bmRing);
  load(res::kPicPopHealth, m_bmpPopHealth, m_dcPopHealth, m_bmPopHealth);
  load(res::kPicPopFuel, m_bmpPopFuel, m_dcPopFuel, m_bmPopFuel);
  load(res::kPicPopDamage, m_bmpPopDamage, m_dcPopDamage, m_bmPopDamage);
  load(res::kPicUfo, m_bmpUfo, m_dcUfo, m_bmUfo);
  load(res::kPicFireball, m_bmpFireball, m_dcFireball, m_bmFireball);
  load(res::kPicFuelRing, m_bmpFuelRing, m_dcFuelRing, m_bmFuelRing);
  load(res::kPicTankLeft, m_bmpTankLeft, m_dcTankLeft, m_bmTankLeft);
  load(res::kPicTankRight, m_bmpTankRight, m_dcTankRight, m_bmTankRight);
}

void CBRAMORIIDoc::LoadTitlePicture(CDC* window) {
  // Nothing draws on the title, so a repaint need not load it again: a replay may repaint it
  // millions of times.
  if (!m_bmpTitle.IsEmpty() && m_bmTitle.bmWidth > 0) {
    m_dcTitle.DeleteDC();
    m_dcTitle.CreateCompatibleDC(window);
    m_dcTitle.SelectObject(&m_bmpTitle);
    return;
  }
  LoadCatalogueEntry(res::kPicTitle, m_bmpTitle, m_dcTitle, m_bmTitle, window);
}
