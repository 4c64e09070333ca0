// RelayLinkAttempt: one frame link on its way to the relay's first answer to a request (open,
// join, resume), stepped by its owner on one thread: it opens the link, sends the request once
// the link is open, and takes the first frame back, following the relay's redirects to its
// other ports. It gives up when the link fails or closes, or after connectMs to open and again
// connectMs for the answer. Frames after the answer stay on the link for its new owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/frame_link.h"
#include "net/relay_options.h"
#include "relay/protocol/frames.h"

namespace net {

// Where the relay listens for WebSocket links.
inline constexpr uint16_t kRelayWebSocketPort = 47812;

struct LinkRelayOptions : RelayOptions {
  LinkRelayOptions() { port = kRelayWebSocketPort; }
  std::string scheme = "ws";  // "wss" from a page served over https
  std::string path = "/";
  FrameLinkFactory newLink;
  // Milliseconds on a clock that never goes back; empty: the steady clock.
  std::function<uint64_t()> nowMs;
};

// "ws://HOST:PORT/"
std::string RelayUrl(const LinkRelayOptions& options, uint16_t port);
uint64_t NowMs(const LinkRelayOptions& options);

class RelayLinkAttempt {
 public:
  enum class Status { kWaiting, kAnswered, kFailed };

  // `options` must outlive the attempt; `wake` goes to every link it opens.
  RelayLinkAttempt(const LinkRelayOptions& options, relay::ClientFrame request, uint32_t connectMs,
                   std::function<void()> wake);

  Status Step();
  // How long until the attempt must be stepped even with nothing coming.
  uint32_t DueMs() const;
  // Waits on the link (see IFrameLink::Wait); at once when there is none.
  void Wait(uint32_t ms);
  const relay::RelayFrame& Answer() const { return *answer_; }  // kAnswered
  const std::string& Error() const { return error_; }           // kFailed, in English
  // The link, open once answered; kept after a failure too, as something to wait on. Null when
  // the factory gave none.
  std::unique_ptr<IFrameLink> TakeLink() { return std::move(link_); }

 private:
  void Start(uint16_t port);
  Status Fail(std::string why);

  const LinkRelayOptions& options_;
  relay::ClientFrame request_;
  uint32_t connectMs_;
  std::function<void()> wake_;
  uint16_t port_ = 0;
  size_t redirects_ = 0;
  std::unique_ptr<IFrameLink> link_;
  bool sent_ = false;
  uint64_t deadline_ = 0;
  Status status_ = Status::kWaiting;
  std::optional<relay::RelayFrame> answer_;
  std::string error_;
};

}  // namespace net
