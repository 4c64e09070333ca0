// The relay's time: milliseconds from any fixed start. The logic classes read it through a
// callable, so that tests drive a virtual clock and never sleep.
#pragma once

#include <cstdint>
#include <functional>

namespace relay {

using Millis = int64_t;
using Clock = std::function<Millis()>;

// The machine's monotonic clock.
Millis SteadyMillis();

}  // namespace relay
