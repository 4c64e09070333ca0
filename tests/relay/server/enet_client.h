// A relay client for the loopback tests: one ENet connection to 127.0.0.1, frames sent and
// awaited. Every wait is bounded, so a test that hears nothing fails instead of hanging.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "relay/protocol/frames.h"

namespace relay {

class EnetClient {
 public:
  EnetClient();
  ~EnetClient();
  EnetClient(const EnetClient&) = delete;
  EnetClient& operator=(const EnetClient&) = delete;

  bool Connect(uint16_t port);  // to 127.0.0.1:port, a new connection
  void Send(const ClientFrame& frame);
  // The next frame for which `match` holds, skipping others (up to 20 s).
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
  // The link breaks without a word to the relay, as when a home router drops it.
  void Drop();
  bool WaitClosed();  // the relay closed the connection (up to 20 s)

 private:
  bool Pump(int ms);  // false when the connection is gone

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::deque<RelayFrame> frames_;
};

}  // namespace relay
