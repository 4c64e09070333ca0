/*
 * Keeps a single ENet connection to a relay on the loopback address and turns its packets into
 * frames. ENet moves data only while its host is serviced or flushed, so replies arrive through
 * Pump. A null peer_ means there is no connection, and Send and Pump then do nothing.
 */
#include "enet_client.h"

#include <chrono>

namespace relay {

EnetClient::EnetClient() {
  enet_initialize();
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
}

EnetClient::~EnetClient() {
  if (peer_) enet_peer_reset(peer_);
  if (host_) enet_host_destroy(host_);
}

bool EnetClient::Connect(uint16_t port) {
  // The host has one peer slot, so an old connection must free it first.
  if (peer_) Drop();
  frames_.clear();
  ENetAddress to{};
  enet_address_set_host_ip(&to, "127.0.0.1");
  to.port = port;
  peer_ = enet_host_connect(host_, &to, 1, 0);
  if (!peer_) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    ENetEvent ev;
    if (enet_host_service(host_, &ev, 20) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) return true;
  }
  return false;
}

void EnetClient::Send(const ClientFrame& frame) {
  if (!peer_) return;
  const std::vector<uint8_t> bytes = Encode(frame);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once it is queued; after a failed send it is still ours to destroy.
  if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

bool EnetClient::Pump(int ms) {
  if (!peer_) return false;
  ENetEvent ev;
  // Only this first call waits, up to ms; the loop then drains what is already queued.
  int got = enet_host_service(host_, &ev, static_cast<enet_uint32>(ms));
  while (got > 0) {
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      DecodedFrame<RelayFrame> decoded = DecodeRelay(ev.packet->data, ev.packet->dataLength);
      if (decoded.frame) frames_.push_back(std::move(*decoded.frame));
      // Decoding reads the packet's own buffer, so it is released only afterwards.
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      peer_ = nullptr;
      return false;
    }
    got = enet_host_check_events(host_, &ev);
  }
  return true;
}

void EnetClient::Drop() {
  // A reset sends no notice, so the relay sees the link go silent.
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
}

}  // namespace relay
