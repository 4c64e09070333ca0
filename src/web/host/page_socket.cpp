/*
 * Gives a frame link its WebSocket by passing each call to the page's script under the id the
 * script handed out. Open obtains that id and the destructor frees it; until then Send and Close
 * do nothing, Next has no event and Wait just lets time pass. Next takes one waiting event per
 * call and turns its number into an Event.
 */
#include "web/host/page_socket.h"

#include <climits>
#include <utility>

#include "web/host/page_calls.h"

PageSocket::PageSocket(size_t maxFrames, size_t maxBytes)
    : maxFrames_(maxFrames), maxBytes_(maxBytes) {}

PageSocket::~PageSocket() {
  if (id_ >= 0) branodol_socket_free(id_);
}

void PageSocket::Open(const std::string& url) {
  if (id_ >= 0) return;
  // The page keeps a little more than the link: the link, not the page, says why it closed.
  id_ = branodol_socket_open(url.c_str(), static_cast<int>(maxFrames_ + 1),
                             static_cast<int>(maxBytes_ + 2 * relay::kMaxFrameBytes));
  // A wake set before Open could only be remembered, so it is passed on as soon as there is an id.
  if (wake_) branodol_socket_wake_page(id_, 1);
}

void PageSocket::Send(const std::vector<uint8_t>& frame) {
  if (id_ >= 0 && frame.size() <= INT_MAX)
    branodol_socket_send(id_, frame.data(), static_cast<int>(frame.size()));
}

web::IPageSocket::Event PageSocket::Next(std::vector<uint8_t>& frame, std::string& why) {
  if (id_ < 0) return Event::kNone;
  int size = 0;
  const int type = branodol_socket_peek(id_, &size);
  if (type < 1 || type > 4) return Event::kNone;
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  // Taken for kOpen too, or the same event would be peeked again at the next call.
  branodol_socket_take(id_, bytes.data());
  switch (type) {
    case 1:
      return Event::kOpen;
    case 2:
      frame = std::move(bytes);
      return Event::kFrame;
    default:
      why.assign(bytes.begin(), bytes.end());
      return type == 3 ? Event::kClosed : Event::kFailed;
  }
}

void PageSocket::Close() {
  if (id_ >= 0) branodol_socket_close(id_);
}

void PageSocket::Wait(uint32_t ms) {
  // UINT32_MAX cast straight to int would be -1, which branodol_wait takes as no time limit.
  const int wait = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  if (id_ >= 0) {
    branodol_socket_wait(id_, wait);
  } else {
    branodol_wait(wait, 0);
  }
}

void PageSocket::SetWake(std::function<void()> wake) {
  wake_ = static_cast<bool>(wake);
  if (id_ >= 0) branodol_socket_wake_page(id_, wake_ ? 1 : 0);
}

net::FrameLinkFactory PageLinks() {
  return []() -> std::unique_ptr<net::IFrameLink> {
    const web::SocketLink::Limits limits;
    return std::make_unique<web::SocketLink>(
        std::make_unique<PageSocket>(limits.frames, limits.bytes), limits);
  };
}
