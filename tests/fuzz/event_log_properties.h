// What must hold for any bytes given to the event-log parser: a refused file names a real line,
// says so briefly and keeps nothing; an accepted file, written back, parses to the same events.
// Checked by the fuzz target (fuzz_event_log) and over saved inputs in the ordinary suite.
#pragma once

#include <string>
#include <string_view>

// Empty when every property holds for `text`, else which one broke.
std::string CheckEventLogProperties(std::string_view text);
