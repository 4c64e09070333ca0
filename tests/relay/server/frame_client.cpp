#include "frame_client.h"

namespace relay {

std::optional<RelayFrame> FrameClient::WaitFor(
    const std::function<bool(const RelayFrame&)>& match) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    while (!frames_.empty()) {
      RelayFrame f = std::move(frames_.front());
      frames_.pop_front();
      if (match(f)) return f;
    }
    if (Clock::now() >= deadline || !Pump(20)) break;
  }
  while (!frames_.empty()) {  // what arrived with the disconnection
    RelayFrame f = std::move(frames_.front());
    frames_.pop_front();
    if (match(f)) return f;
  }
  return std::nullopt;
}

bool FrameClient::WaitClosed() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline)
    if (!Pump(20)) return true;
  return false;
}

}  // namespace relay
