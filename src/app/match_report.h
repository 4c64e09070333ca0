// The match as facts: the end state the headless replay prints and the hashes two network
// players compare after every turn. Both read the same fields, so a replay and a network match
// agree on what "the same game" means.
#pragma once

#include <cstdint>
#include <string>

class CBRAMORIIView;

// The lines "left ...", "right ...", "turn ...", "winner ..." (each ending in a newline);
// empty when no match was started.
std::string DescribeMatchState(const CBRAMORIIView& view);
// The hash of the back buffer the replay prints as "frame"; 0 when no match was started.
uint64_t MatchFrameHash(const CBRAMORIIView& view);
