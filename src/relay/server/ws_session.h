// One WebSocket connection of the relay's port, on the port's thread: the HTTP upgrade within
// the handshake time, then binary messages in (one relay frame each) and out, in order. Whatever
// is wrong ends it with a reason the other side can read: an HTTP error before the upgrade
// (400, 404, 408, 426, or the port's own 429 and 503), a close code after it (1003 for a text
// message, 1009 for one larger than a frame, 1008 for too many pings or a reader that stopped
// reading). Ten seconds with nothing heard (Beast pings the quiet ones) end the link, as on
// ENet. What the session is in the relay (its peer id, its shard) the port keeps in it.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "relay/server/limits.h"
#include "relay/server/room.h"
#include "relay/server/token_bucket.h"

namespace relay {

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  struct Hooks {
    std::function<void(WsSession&)> upgraded;
    std::function<void(WsSession&, std::vector<uint8_t>)> message;  // a binary one
    std::function<void(WsSession&)> refused;  // a message the relay does not take
    std::function<void(WsSession&)> ended;    // called once; never from the destructor
  };

  // `refusal`: 0 to serve the connection, or the HTTP status it is answered once its request
  // has been read. `hooks` outlives every session.
  WsSession(boost::asio::ip::tcp::socket socket, std::string address, const Limits& limits,
            unsigned refusal, const Hooks& hooks);

  void Start();
  void Send(std::vector<uint8_t> frame);
  // After what was sent has left.
  void Close(boost::beast::websocket::close_code code, const std::string& reason);
  const std::string& Address() const { return address_; }
  unsigned HttpRefusal() const { return refusal_; }

  // The port's bookkeeping.
  PeerId peer = 0;  // 0: not upgraded yet
  int shard = 0;
  int moves = 0;
  std::optional<uint16_t> moveTo;               // a shard's port, set by a Redirect
  std::optional<std::vector<uint8_t>> request;  // the first frame the shard got

 private:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  void OnRequest(boost::beast::error_code ec);
  void Answer(unsigned status, const std::string& text);
  void Upgrade();
  void Read();
  void OnRead(boost::beast::error_code ec);
  void Write();
  void SendClose();
  void End();

  Stream ws_;
  boost::asio::steady_timer deadline_;
  const std::string address_;
  const Limits& limits_;
  const unsigned refusal_;
  const Hooks& hooks_;
  boost::beast::flat_buffer in_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
  boost::beast::http::response<boost::beast::http::string_body> answer_;
  std::deque<std::vector<uint8_t>> out_;
  size_t outBytes_ = 0;
  TokenBucket pings_;
  bool timedOut_ = false;
  bool upgraded_ = false;
  bool writing_ = false;
  bool closeAfter_ = false;
  bool closeSent_ = false;
  bool ended_ = false;
  boost::beast::websocket::close_reason closeReason_;
};

}  // namespace relay
