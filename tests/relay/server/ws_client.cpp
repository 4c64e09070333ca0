#include "ws_client.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

namespace relay {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

}  // namespace

WsClient::~WsClient() {
  Drop();
}

bool WsClient::Connect(uint16_t port) {
  Drop();
  frames_.clear();
  io_.restart();
  ws_ = std::make_unique<Stream>(io_);
  closeCode_ = 0;
  beast::error_code ec;
  beast::get_lowest_layer(*ws_).expires_after(kPatience);
  beast::get_lowest_layer(*ws_).connect(
      asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), ec);
  if (ec) return false;
  ws_->binary(true);
  ws_->handshake("127.0.0.1:" + std::to_string(port), "/", ec);
  if (ec) return false;
  beast::get_lowest_layer(*ws_).expires_never();
  open_ = true;
  return true;
}

void WsClient::Send(const ClientFrame& frame) {
  SendRaw(Encode(frame), true);
}

void WsClient::SendRaw(const std::vector<uint8_t>& bytes, bool binary) {
  if (!open_) return;
  beast::error_code ec;
  ws_->binary(binary);
  ws_->write(asio::buffer(bytes), ec);
  // Back to binary, which SendFragment relies on without setting it.
  ws_->binary(true);
}

void WsClient::SendFragment(const std::vector<uint8_t>& bytes, bool last) {
  if (!open_) return;
  beast::error_code ec;
  ws_->write_some(last, asio::buffer(bytes), ec);
}

void WsClient::Drop() {
  if (!ws_) return;
  beast::error_code ignored;
  beast::get_lowest_layer(*ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(*ws_).socket().close(ignored);
  // A read still waiting ends now, before the stream it reads goes.
  io_.restart();
  // The read's handler uses this object, so the loop runs until it has cleared reading_, for at
  // most 100 turns of 10 ms, about one second.
  for (int i = 0; reading_ && i < 100; ++i) io_.run_for(std::chrono::milliseconds(10));
  ws_.reset();
  open_ = false;
}

void WsClient::Read() {
  if (reading_ || !open_) return;
  reading_ = true;
  ws_->async_read(in_, [this](beast::error_code ec, size_t) {
    reading_ = false;
    if (ec) {
      open_ = false;
      if (ec == websocket::error::closed) closeCode_ = ws_->reason().code;
      return;
    }
    const auto data = in_.data();
    const auto* bytes = static_cast<const uint8_t*>(data.data());
    DecodedFrame<RelayFrame> decoded = DecodeRelay(bytes, data.size());
    // Consumed only after decoding, because bytes points into in_.
    in_.consume(in_.size());
    if (decoded.frame) frames_.push_back(std::move(*decoded.frame));
    Read();
  });
}

bool WsClient::Pump(int ms) {
  if (!open_) return false;
  Read();
  io_.restart();
  io_.run_for(std::chrono::milliseconds(ms));
  return open_;
}

}  // namespace relay
