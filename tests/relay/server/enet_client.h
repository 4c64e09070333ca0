// A relay client for the loopback tests over ENet: one connection to 127.0.0.1.
#pragma once

#include <enet/enet.h>

#include <cstdint>

#include "frame_client.h"

namespace relay {

class EnetClient : public FrameClient {
 public:
  EnetClient();
  ~EnetClient() override;
  EnetClient(const EnetClient&) = delete;
  EnetClient& operator=(const EnetClient&) = delete;

  bool Connect(uint16_t port) override;
  void Send(const ClientFrame& frame) override;
  void Drop() override;

 private:
  bool Pump(int ms) override;

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

}  // namespace relay
