// A frame link over ENet to a loopback relay, standing in for the page's WebSocket: the URL's
// port is the relay's ENet port, and each ENet packet is one frame, reliable and ordered as a
// WebSocket message is. Open connects at once (blocking), so a link is open or failed after it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/enet/enet_transport.h"
#include "net/frame_link.h"
#include "relay/protocol/frames.h"

namespace net {

class EnetFrameLink : public IFrameLink {
 public:
  static FrameLinkFactory Factory() {
    return [] { return std::make_unique<EnetFrameLink>(); };
  }

  void Open(const std::string& url) override {
    // "ws://127.0.0.1:PORT/"
    const size_t colon = url.rfind(':');
    const uint16_t port = static_cast<uint16_t>(std::stoi(url.substr(colon + 1)));
    EnetOptions options;
    options.maxPacketBytes = relay::kMaxFrameBytes;
    options.maxQueuedPackets = 1 << 18;
    options.maxQueuedBytes = options.maxQueuedBytesTotal = 8 << 20;
    options.peerTimeoutMs = 8000;
    link_ = EnetTransport::Connect("127.0.0.1", port, 2000, options, why_);
    state_ = link_ ? State::kOpen : State::kFailed;
  }
  void Send(std::vector<uint8_t> frame) override {
    if (state_ == State::kOpen) link_->Send(1, std::move(frame));
  }
  bool Take(std::vector<uint8_t>& frame) override {
    Service(0);
    if (frames_.empty()) return false;
    frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
  }
  State GetState() const override { return state_; }
  std::string Why() const override { return state_ == State::kOpen ? "" : why_; }
  void Close() override {
    if (state_ == State::kOpen) link_->CloseAll(0);
    if (state_ == State::kOpen) state_ = State::kClosed, why_ = "closed by this side";
    frames_.clear();
  }
  void Wait(uint32_t ms) override {
    if (!frames_.empty()) return;
    if (state_ == State::kOpen) {
      Service(ms);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }

 private:
  void Service(uint32_t ms) {
    TransportEvent ev;
    while (state_ == State::kOpen && link_->Next(ev, ms)) {
      ms = 0;
      if (ev.kind == TransportEvent::Kind::kReceived) {
        frames_.push_back(std::move(ev.data));
      } else if (ev.kind == TransportEvent::Kind::kDisconnected ||
                 ev.kind == TransportEvent::Kind::kBroken) {
        state_ = State::kClosed;
        why_ = "the relay closed it";
      }
    }
  }

  std::unique_ptr<EnetTransport> link_;
  State state_ = State::kConnecting;
  std::string why_;
  std::deque<std::vector<uint8_t>> frames_;
};

}  // namespace net
