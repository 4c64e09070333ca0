/*
 * Carries one connection from its first HTTP request to its closed socket. The request is read
 * under a deadline, then either answered in plain HTTP and ended, or upgraded, after which one
 * read at a time feeds the hooks while a queue is written out one frame at a time. Each pending
 * operation holds a shared pointer to the session, which lives as long as one is outstanding.
 * Nothing is locked, so calls must come from the thread that runs the socket's executor. Every
 * path finishes in End, which reports to the owner once.
 */
#include "relay/server/ws_session.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

#include "relay/protocol/frames.h"
#include "relay/server/clock.h"

namespace relay {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using std::chrono::seconds;

// A longer header makes the read fail, which OnRequest answers with 400.
constexpr size_t kHeaderLimit = 8 * 1024;
// As ENet's peer time-out: a link with nothing heard for this long is lost.
constexpr auto kIdle = seconds(10);
constexpr auto kAnswerTime = seconds(2);

// What a spectator is sent on joining, the whole log at its limit, and then some: a reader
// with more than this waiting has stopped reading.
size_t MaxWaiting(const Limits& l) {
  // With logBytes of 4 MiB and 10000 entries: 4194304 + 480000 + 1048576 = 5722880 bytes.
  return l.logBytes + l.logEntries * 48 + (size_t{1} << 20);
}

}  // namespace

// The ping bucket's period comes from the packet rate: 50 a second gives 20 ms. A rate of 0 counts
// as 1 to avoid dividing by zero, and one above 1000 gives 0, which the bucket raises to 1 ms.
WsSession::WsSession(boost::asio::ip::tcp::socket socket, std::string address, const Limits& limits,
                     unsigned refusal, const Hooks& hooks)
    : ws_(std::move(socket)),
      deadline_(ws_.get_executor()),
      address_(std::move(address)),
      limits_(limits),
      refusal_(refusal),
      hooks_(hooks),
      pings_(limits.packetBurst, 1000 / std::max(limits.packetsPerSecond, 1u), SteadyMillis()) {}

// Separate from the constructor because shared_from_this works only once a shared pointer owns the
// session.
void WsSession::Start() {
  deadline_.expires_after(seconds(limits_.handshakeSeconds));
  deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
    // The deadline spans both the request and the upgrade. The flags are checked as well as `ec`,
    // since a cancel can come too late for a handler already queued.
    if (ec || self->upgraded_ || self->ended_) return;
    self->timedOut_ = true;
    // The cancelled operation completes with an error; timedOut_, set just before, tells its
    // handler why.
    beast::get_lowest_layer(self->ws_).cancel();
  });
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  http::async_read(
      ws_.next_layer(), in_, *parser_,
      [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
}

void WsSession::OnRequest(beast::error_code ec) {
  // Tested before `ec`, as a read cancelled by the deadline also fails and would be answered 400
  // instead of 408.
  if (timedOut_) return Answer(408, "no WebSocket upgrade within the handshake time");
  // The other side has gone, so there is nobody to answer.
  if (ec == http::error::end_of_stream || ec == boost::asio::error::connection_reset) return End();
  if (ec) return Answer(400, "not an HTTP request this relay takes");
  const auto& request = parser_->get();
  // A refusal decided at accept waits until the request has been read: closing a socket with
  // unread input can reset the connection and lose the answer.
  if (refusal_ == 429) return Answer(429, "too many connections from this address");
  if (refusal_ != 0) return Answer(refusal_, "the relay holds all the connections it can");
  if (!websocket::is_upgrade(request))
    return Answer(426, "this port speaks WebSocket only, for Branodol's page");
  if (request.target() != "/") return Answer(404, "the relay listens on path / only");
  Upgrade();
}

void WsSession::Answer(unsigned status, const std::string& text) {
  // Kept in a member because the asynchronous write refers to it until it completes.
  answer_ = {};
  answer_.version(11);
  answer_.result(status);
  answer_.set(http::field::server, "branodol-relay");
  answer_.set(http::field::content_type, "text/plain; charset=utf-8");
  // HTTP has a 426 name the protocol to switch to.
  if (status == 426) {
    answer_.set(http::field::upgrade, "websocket");
    answer_.set(http::field::connection, "Upgrade");
  }
  answer_.keep_alive(false);
  answer_.body() = "branodol-relay: " + text + "\n";
  answer_.prepare_payload();
  beast::get_lowest_layer(ws_).expires_after(kAnswerTime);
  http::async_write(ws_.next_layer(), answer_,
                    [self = shared_from_this()](beast::error_code, size_t) {
                      beast::error_code ignored;
                      // Ends the sending side first, so the client sees the end of the answer
                      // before the socket is closed.
                      beast::get_lowest_layer(self->ws_).socket().shutdown(
                          boost::asio::ip::tcp::socket::shutdown_send, ignored);
                      self->End();
                    });
}

void WsSession::Upgrade() {
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = seconds(limits_.handshakeSeconds);
  timeout.idle_timeout = kIdle;
  // Beast pings a link that has been silent for half the idle time, here 5 s; the pong counts as
  // traffic, so a quiet but live member is kept.
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& r) { r.set(http::field::server, "branodol-relay"); }));
  ws_.read_message_max(kMaxFrameBytes);
  ws_.binary(true);
  ws_.auto_fragment(false);
  // A ping flood costs as much as a packet flood, and is bounded the same way.
  ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
    // Only pings reach Take; pongs and close frames cost no token.
    if (kind != websocket::frame_type::ping || pings_.Take(SteadyMillis())) return;
    // Posted, as this callback runs inside a read operation; the close starts after it has
    // returned.
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
      self->Close(websocket::close_code::policy_error, "pings faster than the relay allows");
    });
  });
  ws_.async_accept(parser_->release(), [self = shared_from_this()](beast::error_code ec) {
    self->deadline_.cancel();
    // The deadline may have fired just as the handshake finished, hence the second test.
    if (ec || self->timedOut_) return self->End();
    self->upgraded_ = true;
    // Runs before the first read, so the owner has registered the member when its first message
    // arrives.
    self->hooks_.upgraded(*self);
    self->Read();
  });
}

void WsSession::Read() {
  ws_.async_read(in_,
                 [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
}

void WsSession::OnRead(beast::error_code ec) {
  // Beast has already closed with 1009 for a message over the limit, fragmented or not.
  if (ec) {
    // Other errors are ordinary lost or closed links and are not counted as refusals.
    if (ec == websocket::error::message_too_big) hooks_.refused(*this);
    return End();
  }
  if (!ws_.got_binary()) {
    hooks_.refused(*this);
    return Close(websocket::close_code::unknown_data, "binary messages only, one relay frame each");
  }
  const auto data = in_.data();
  const auto* bytes = static_cast<const uint8_t*>(data.data());
  std::vector<uint8_t> frame(bytes, bytes + data.size());
  in_.consume(in_.size());
  // While closing, messages are still read but dropped, so that the other side's close frame can
  // be reached.
  if (!closeAfter_) hooks_.message(*this, std::move(frame));
  Read();
}

void WsSession::Send(std::vector<uint8_t> frame) {
  if (ended_ || closeAfter_) return;
  outBytes_ += frame.size();
  out_.push_back(std::move(frame));
  // The sum includes the frame now being written, not just those behind it.
  if (outBytes_ > MaxWaiting(limits_))
    return Close(websocket::close_code::policy_error, "frames not read");
  Write();
}

void WsSession::Write() {
  // A WebSocket stream allows one write at a time; the completion handler below calls Write again
  // for the next frame.
  if (writing_ || ended_) return;
  if (out_.empty()) {
    // The close frame waits for an empty queue, so frames queued before Close still go out ahead
    // of it.
    if (closeAfter_) SendClose();
    return;
  }
  writing_ = true;
  ws_.async_write(boost::asio::buffer(out_.front()),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    self->writing_ = false;
                    self->outBytes_ -= self->out_.front().size();
                    // Not removed sooner, because the write reads straight from this frame's
                    // bytes.
                    self->out_.pop_front();
                    if (ec) return self->End();
                    self->Write();
                  });
}

void WsSession::Close(websocket::close_code code, const std::string& reason) {
  // The first close wins; later codes and reasons are ignored.
  if (ended_ || closeAfter_) return;
  closeAfter_ = true;
  closeReason_ = websocket::close_reason(code, reason);
  // A reader that stopped reading gets no more of what waits for it.
  if (code == websocket::close_code::policy_error && !writing_) {
    out_.clear();
    outBytes_ = 0;
  }
  // Sends the close frame at once if nothing is queued or being written; otherwise the last
  // write's completion does.
  Write();
}

void WsSession::SendClose() {
  if (closeSent_) return;
  closeSent_ = true;
  // Done once the other side answers, or the idle time-out ends it.
  ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) { self->End(); });
}

void WsSession::End() {
  // A failed read, a failed write and a finished close can all arrive here for one connection;
  // only the first may run the hook, or the owner's counts would drop twice.
  if (ended_) return;
  ended_ = true;
  deadline_.cancel();
  beast::error_code ignored;
  // Operations still pending now complete with errors, and their handlers release the last
  // references to the session.
  beast::get_lowest_layer(ws_).socket().close(ignored);
  hooks_.ended(*this);
}

}  // namespace relay
