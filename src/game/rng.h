// The seeded pseudo-random generator of the strike's sparks: srand/rand in the classic portable
// form, so the same seed gives the same sparks on every machine.
#pragma once

void GameSrand(unsigned seed);
int GameRand();  // 0 ... 32767
