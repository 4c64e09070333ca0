// What the loopback tests' relay clients share, whatever carries their frames (ENet, WebSocket):
// frames sent and awaited on 127.0.0.1. Every wait is bounded, so a test that hears nothing
// fails instead of hanging.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "relay/protocol/frames.h"

namespace relay {

// Past the relay's 10 s before it counts a silent link as dropped, with room for a busy machine.
inline constexpr auto kPatience = std::chrono::seconds(30);

class FrameClient {
 public:
  virtual ~FrameClient() = default;

  virtual bool Connect(uint16_t port) = 0;  // to 127.0.0.1:port, a new connection
  virtual void Send(const ClientFrame& frame) = 0;
  // The next frame for which `match` holds, skipping others (up to kPatience).
  std::optional<RelayFrame> WaitFor(const std::function<bool(const RelayFrame&)>& match);
  template <typename T>
  std::optional<T> Wait() {
    auto f = WaitFor([](const RelayFrame& r) { return std::holds_alternative<T>(r); });
    if (!f) return std::nullopt;
    return std::get<T>(*f);
  }
  // A new connection to `port` sends `frame` and waits for the answer T.
  template <typename T>
  std::optional<T> Request(uint16_t port, const ClientFrame& frame) {
    if (!Connect(port)) return std::nullopt;
    Send(frame);
    return Wait<T>();
  }
  bool WaitClosed();  // the relay closed the connection (up to kPatience)
  // The link breaks without a word to the relay, as when a home router drops it or a tab is
  // killed.
  virtual void Drop() = 0;

 protected:
  // Takes in what comes within `ms` into frames_; false when the connection is gone.
  virtual bool Pump(int ms) = 0;

  std::deque<RelayFrame> frames_;
};

}  // namespace relay
