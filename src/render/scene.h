// The scene's drawing steps as functions of the match and a target surface, so the same frame
// the game composes into its back buffer can be composed into another surface (the computer
// player's prediction frame) with other tank records, pixel for pixel alike.
#pragma once

#include "game/bramorii_doc.h"
#include "render/raster/cdc.h"

enum class TankSide { kLeft, kRight };

// The bare battlefield, then the house, cards, status rings, tree, gauge frames and both tanks.
void ComposeScene(const CBRAMORIIDoc& doc, const CTank& left, const CTank& right, CDC& target);
// One tank: hull, wheels, hubs, markers and barrel.
void DrawTankInto(const CBRAMORIIDoc& doc, const CTank& tank, TankSide side, CDC& target);
// The players' names above their tanks.
void DrawLabelsInto(const CTank& left, const CTank& right, CDC& target);
