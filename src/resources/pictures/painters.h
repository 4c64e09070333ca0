// The painter of every built-in picture. Each returns the finished picture at its exact size;
// painting is deterministic (no clock, no files, no global random state).
#pragma once

#include "resources/pictures/picture.h"

namespace res::paint {

// Scenes (field.cpp, title.cpp, stats_panel.cpp, popups.cpp).
Picture Field();              // 218, 1035 x 639
Picture Title();              // 202, 1035 x 640
Picture StatsPanel();         // 230, 688 x 624
Picture StatsPanelEnglish();  // 233, the same with an English heading
Picture PopDamage();          // 204, 323 x 80
Picture PopHealth();          // 206, 300 x 81
Picture PopFuel();            // 207, 300 x 81

// Sprites (one file each or grouped by theme).
Picture Back();             // 147, 1035 x 639 canvas, never shown
Picture Snapshot();         // 219, 1035 x 639, never shown
Picture GaugeFrameLeft();   // 180, 205 x 29
Picture GaugeFrameRight();  // 181, 205 x 29
Picture GaugeLeft();        // 179, 197 x 25
Picture GaugeRight();       // 182, 205 x 29
Picture Crater();           // 166, 38 x 42
Picture Blast1();           // 163, 19 x 19
Picture Blast2();           // 164, 23 x 31
Picture Blast3();           // 165, 43 x 48
Picture House();            // 189, 238 x 317
Picture Tree();             // 170, 181 x 321
Picture CardOff();          // 191, 54 x 64
Picture CardOn();           // 190, 54 x 64
Picture Ring();             // 196, 80 x 80
Picture HealthRing();       // 198, 80 x 80
Picture FuelRing();         // 197, 80 x 80
Picture TankLeft();         // 231, 71 x 51
Picture TankRight();        // 232, 71 x 51
Picture Ball();             // 178, 14 x 14
Picture Fireball();         // 211, 10 x 10
Picture Ufo();              // 203, 104 x 50
Picture AboutSight();       // 229, 32 x 32

}  // namespace res::paint
