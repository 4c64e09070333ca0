/*
 * Reads the steady clock, which changes to the wall clock never move.
 */
#include "relay/server/clock.h"

#include <chrono>

namespace relay {

Millis SteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace relay
