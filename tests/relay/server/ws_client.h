// A relay client for the loopback tests over WebSocket, as the page's: one connection to
// 127.0.0.1 on path /, one binary message a frame. It can also send what a page never would
// (text, oversized or endless fragmented messages) and report how the relay closed.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame_client.h"

namespace relay {

class WsClient : public FrameClient {
 public:
  WsClient() = default;
  ~WsClient() override;

  bool Connect(uint16_t port) override;
  void Send(const ClientFrame& frame) override;
  void SendRaw(const std::vector<uint8_t>& bytes, bool binary);
  // One fragment of a message; `last` ends it.
  void SendFragment(const std::vector<uint8_t>& bytes, bool last);
  void Drop() override;  // the TCP connection ends without a close message
  // The close code the relay's close message carried (0: the connection ended without one).
  uint16_t CloseCode() const { return closeCode_; }

 private:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  bool Pump(int ms) override;
  void Read();

  boost::asio::io_context io_;
  std::unique_ptr<Stream> ws_;
  boost::beast::flat_buffer in_;
  bool reading_ = false;
  bool open_ = false;
  uint16_t closeCode_ = 0;
};

}  // namespace relay
