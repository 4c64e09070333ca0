// The graphics catalogue: every built-in picture the match state holds, as a role word and its
// resource number. Each role X gives three members of the match state: the bitmap m_bmpX, its
// memory surface m_dcX and its description m_bmX.
#pragma once

#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

// In the order the new-game set-up loads them. Title is loaded by the title paint instead.
#define BRANODOL_MATCH_PICTURES(X) \
  X(Stats, 230)                    \
  X(Back, 147)                     \
  X(Field, 218)                    \
  X(Snapshot, 219)                 \
  X(Blast1, 163)                   \
  X(Blast2, 164)                   \
  X(Blast3, 165)                   \
  X(GaugeFrameLeft, 180)           \
  X(GaugeFrameRight, 181)          \
  X(GaugeRight, 182)               \
  X(GaugeLeft, 179)                \
  X(Ball, 178)                     \
  X(House, 189)                    \
  X(Crater, 166)                   \
  X(Tree, 170)                     \
  X(CardOn, 190)                   \
  X(CardOff, 191)                  \
  X(HealthRing, 198)               \
  X(Ring, 196)                     \
  X(PopHealth, 206)                \
  X(PopFuel, 207)                  \
  X(PopDamage, 204)                \
  X(Ufo, 203)                      \
  X(Fireball, 211)                 \
  X(FuelRing, 197)                 \
  X(TankLeft, 231)                 \
  X(TankRight, 232)

#define BRANODOL_ALL_PICTURES(X) BRANODOL_MATCH_PICTURES(X) X(Title, 202)

// The four loading steps of one entry: load the bitmap, create a surface compatible with
// `window`, select the bitmap into it, read its description. A picture that cannot be loaded
// leaves the surface without a picture; nothing is reported.
void LoadCatalogueEntry(int resourceId, CBitmap& bitmap, CDC& surface, BITMAP& description,
                        CDC* window);
