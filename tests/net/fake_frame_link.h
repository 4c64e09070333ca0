// Frame links on a virtual clock, each doing what the test scripts for it: never open, fail,
// open and stay silent, or open and answer the first request with given frames. A wait moves
// the clock on by what it was asked for, so a time-out takes no time at all. The links share
// one script and record what the transport sent and the URLs it opened.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/frame_link.h"

namespace net {

struct FakeLinks {
  enum class Does { kNeverOpens, kFails, kSilent, kAnswers };
  Does does = Does::kAnswers;
  std::vector<std::vector<uint8_t>> answer;  // kAnswers: what comes after the first frame sent
  uint64_t now = 1000;
  std::vector<std::string> urls;
  std::vector<std::vector<uint8_t>> sent;
  class Link;
  Link* last = nullptr;  // the newest link, alive while the transport keeps it
  FrameLinkFactory Factory();
  void Drop();  // the newest link closes from the far end
};

class FakeLinks::Link : public IFrameLink {
 public:
  explicit Link(FakeLinks& links) : links_(links) {}
  void Open(const std::string& url) override {
    links_.urls.push_back(url);
    if (links_.does == Does::kFails) state_ = State::kFailed;
    if (links_.does == Does::kSilent || links_.does == Does::kAnswers) state_ = State::kOpen;
  }
  void Send(std::vector<uint8_t> frame) override {
    if (state_ != State::kOpen) return;
    links_.sent.push_back(frame);
    if (links_.does == Does::kAnswers && !answered_) {
      answered_ = true;
      for (const auto& f : links_.answer) frames_.push_back(f);
    }
  }
  bool Take(std::vector<uint8_t>& frame) override {
    if (frames_.empty()) return false;
    frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
  }
  State GetState() const override { return state_; }
  std::string Why() const override { return state_ == State::kFailed ? "refused" : ""; }
  void Close() override {
    if (state_ == State::kOpen) state_ = State::kClosed;
  }
  void Wait(uint32_t ms) override {
    if (frames_.empty()) links_.now += ms;
  }
  void Drop() { state_ = State::kClosed; }

 private:
  FakeLinks& links_;
  State state_ = State::kConnecting;
  bool answered_ = false;
  std::deque<std::vector<uint8_t>> frames_;
};

inline FrameLinkFactory FakeLinks::Factory() {
  return [this] {
    auto link = std::make_unique<Link>(*this);
    last = link.get();
    return link;
  };
}

inline void FakeLinks::Drop() {
  if (last) last->Drop();
}

}  // namespace net
