// SocketLink: the page's frame link to the relay (net/frame_link.h) over a WebSocket as the
// page has it (IPageSocket: the browser's in the page, a fake in the tests). One binary
// message is one relay frame. It bounds what waits to be taken, by count and by bytes, and a
// frame longer than a relay frame can be: past either it closes the socket, keeps what came
// before and says why, as a link that broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/frame_link.h"
#include "relay/protocol/frames.h"

namespace web {

// A WebSocket as the page's script runs it: what happens on it is queued, in order, to be taken
// with Next.
class IPageSocket {
 public:
  enum class Event { kNone, kOpen, kFrame, kClosed, kFailed };

  virtual ~IPageSocket() = default;
  virtual void Open(const std::string& url) = 0;
  virtual void Send(const std::vector<uint8_t>& frame) = 0;
  // The oldest event not yet taken: kFrame with its bytes in `frame`, kClosed (it was open) or
  // kFailed (it never opened) with `why`; kNone when nothing waits.
  virtual Event Next(std::vector<uint8_t>& frame, std::string& why) = 0;
  virtual void Close() = 0;
  // Up to `ms`, or until an event comes; at once when one waits.
  virtual void Wait(uint32_t ms) = 0;
  // Empty: no call.
  virtual void SetWake(std::function<void()> wake) = 0;
};

class SocketLink : public net::IFrameLink {
 public:
  struct Limits {
    size_t frames = 16384;           // waiting to be taken
    size_t bytes = 4 * 1024 * 1024;  // of those, together
    size_t frameBytes = relay::kMaxFrameBytes;
  };

  explicit SocketLink(std::unique_ptr<IPageSocket> socket) : SocketLink(std::move(socket), {}) {}
  SocketLink(std::unique_ptr<IPageSocket> socket, Limits limits);

  void Open(const std::string& url) override;
  void Send(std::vector<uint8_t> frame) override;
  bool Take(std::vector<uint8_t>& frame) override;
  State GetState() const override;
  std::string Why() const override { return why_; }
  void Close() override;
  void Wait(uint32_t ms) override;
  void SetWake(std::function<void()> wake) override { socket_->SetWake(std::move(wake)); }

 private:
  void Drain() const;  // the socket's events into the queue and the state
  void Break(std::string why) const;

  std::unique_ptr<IPageSocket> socket_;
  Limits limits_;
  // Drained on every look, the state's reading included.
  mutable std::deque<std::vector<uint8_t>> queue_;
  mutable size_t queuedBytes_ = 0;
  mutable State state_ = State::kConnecting;
  mutable std::string why_;
  bool closed_ = false;  // by this side: nothing more is taken
};

}  // namespace web
