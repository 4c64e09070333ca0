// Overloaded: one callable made of several lambdas, for std::visit over a message variant. A
// visit must handle every alternative, so a new message the code does not handle yet stops the
// build at the visit that misses it, instead of falling through to "unexpected" at run time.
#pragma once

namespace wire {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace wire
