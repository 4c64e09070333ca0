// Where the statistics screen writes its fixed texts, and in what font. The texts are Russian,
// marked for translation; the screen translates them as it writes them, at these same places,
// so a translation must not be wider than the Russian text it stands for.
#pragma once

#include "render/raster/gdi_objects.h"
#include "text/translate.h"

struct StatisticsLabel {
  int x, y;
  const char* text;
};

inline constexpr StatisticsLabel kWinnerLabel = {250, 200, N_("ПОБЕДИЛ ")};
inline constexpr StatisticsLabel kShotsLabel = {170, 260, N_("ВЫСТРЕЛОВ:")};
inline constexpr StatisticsLabel kHitsLabel = {170, 300, N_("ПОПАДАНИЙ:")};
inline constexpr StatisticsLabel kExitLabel = {200, 400, N_("Для выхода нажмите 'Пробел' ")};
inline constexpr StatisticsLabel kStatisticsLabels[] = {kWinnerLabel, kShotsLabel, kHitsLabel,
                                                        kExitLabel};

// Where the panel picture is laid over the last frame.
inline constexpr int kStatisticsPanelX = 100, kStatisticsPanelY = 50;

// Arial at a height of 30 pixels.
inline void CreateStatisticsFont(CFont& font) {
  font.CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
}
