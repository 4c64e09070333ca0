/*
 * Carries frames between the program and a page's WebSocket without callbacks for the data:
 * sending, taking, waiting and reading the state each call Drain first, which moves the socket's
 * waiting events into the queue and the state. The state goes from connecting to open to closed,
 * or from connecting to failed, and an ended link never reopens.
 */
#include "web/socket_link.h"

#include <utility>

namespace web {

SocketLink::SocketLink(std::unique_ptr<IPageSocket> socket, Limits limits)
    : socket_(std::move(socket)), limits_(limits) {}

void SocketLink::Open(const std::string& url) {
  socket_->Open(url);
}

void SocketLink::Send(std::vector<uint8_t> frame) {
  // Takes in an open event that is still waiting; a frame sent while the link is not open is
  // dropped.
  Drain();
  if (state_ == State::kOpen && !closed_) socket_->Send(frame);
}

bool SocketLink::Take(std::vector<uint8_t>& frame) {
  Drain();
  if (closed_ || queue_.empty()) return false;
  frame = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= frame.size();
  return true;
}

net::IFrameLink::State SocketLink::GetState() const {
  Drain();
  return state_;
}

void SocketLink::Close() {
  if (closed_) return;
  closed_ = true;
  queue_.clear();
  queuedBytes_ = 0;
  socket_->Close();
  // A link that had already ended keeps its state and its first reason.
  if (state_ == State::kConnecting) {
    state_ = State::kFailed;
    why_ = "closed before it opened";
  } else if (state_ == State::kOpen) {
    state_ = State::kClosed;
    why_ = "closed by this side";
  }
}

void SocketLink::Wait(uint32_t ms) {
  Drain();
  // Drain has emptied the socket's own events, so its Wait would not know of frames already queued
  // here.
  if (!closed_ && !queue_.empty()) return;
  socket_->Wait(ms);
}

// Leaves closed_ and the queue alone, so Take still hands out the frames that came before the
// break.
void SocketLink::Break(std::string why) const {
  socket_->Close();
  state_ = State::kClosed;
  why_ = std::move(why);
}

void SocketLink::Drain() const {
  std::vector<uint8_t> frame;
  std::string why;
  // Once it is closed or failed, nothing more the socket says counts.
  while (state_ == State::kConnecting || state_ == State::kOpen) {
    const IPageSocket::Event event = socket_->Next(frame, why);
    if (event == IPageSocket::Event::kNone) return;
    switch (event) {
      case IPageSocket::Event::kOpen:
        if (state_ == State::kConnecting) state_ = State::kOpen;
        break;
      case IPageSocket::Event::kFrame:
        if (state_ != State::kOpen) {
          Break("a frame came before the link was open");
        } else if (frame.size() > limits_.frameBytes) {
          // Counts the new frame in: with a limit of 16384 frames, that many may wait and the next
          // one breaks the link.
          Break("the relay sent a frame of " + std::to_string(frame.size()) + " bytes");
        } else if (queue_.size() + 1 > limits_.frames ||
                   queuedBytes_ + frame.size() > limits_.bytes) {
          Break("more came from the relay than the page keeps waiting (" +
                std::to_string(queue_.size()) + " frames, " + std::to_string(queuedBytes_) +
                " bytes)");
        } else if (!closed_) {
          queuedBytes_ += frame.size();
          queue_.push_back(std::move(frame));
          frame = {};
        }
        break;
      case IPageSocket::Event::kClosed:
      case IPageSocket::Event::kFailed:
        // An end before the open event means the link failed, whichever of the two events reports
        // it.
        state_ = state_ == State::kConnecting ? State::kFailed : State::kClosed;
        why_ = why.empty() ? "the connection ended" : why;
        break;
      case IPageSocket::Event::kNone:
        break;
    }
  }
}

}  // namespace web
