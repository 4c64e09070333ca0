/*
 * Drives one request to its first answer as a small state machine that the owner polls. The
 * constructor starts a link, and each Step checks its state, sends the request once and tries to
 * take one frame. A redirect goes back through Start with a new link, while an answer or a failure
 * is final. The opening and answering phases share one deadline field.
 */
#include "net/relay_link_attempt.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "net/relay_room.h"

namespace net {

std::string RelayUrl(const LinkRelayOptions& options, uint16_t port) {
  return options.scheme + "://" + options.address + ":" + std::to_string(port) + options.path;
}

uint64_t NowMs(const LinkRelayOptions& options) {
  if (options.nowMs) return options.nowMs();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

RelayLinkAttempt::RelayLinkAttempt(const LinkRelayOptions& options, relay::ClientFrame request,
                                   uint32_t connectMs, std::function<void()> wake)
    : options_(options),
      request_(std::move(request)),
      connectMs_(connectMs),
      wake_(std::move(wake)) {
  Start(options.port);
}

void RelayLinkAttempt::Start(uint16_t port) {
  // The old link is closed before it is replaced; clearing sent_ makes the new link carry the
  // request again, with a full connectMs to open.
  if (link_) link_->Close();
  port_ = port;
  sent_ = false;
  deadline_ = NowMs(options_) + connectMs_;
  link_ = options_.newLink ? options_.newLink() : nullptr;
  if (!link_) {
    Fail("no way to reach the relay server from here");
    return;
  }
  if (wake_) link_->SetWake(wake_);
  link_->Open(RelayUrl(options_, port_));
}

RelayLinkAttempt::Status RelayLinkAttempt::Fail(std::string why) {
  status_ = Status::kFailed;
  error_ = std::move(why);
  if (link_) link_->Close();
  return status_;
}

RelayLinkAttempt::Status RelayLinkAttempt::Step() {
  // A finished attempt may have no link, because TakeLink moved it out or the factory gave none,
  // so link_ must not be touched past this point.
  if (status_ != Status::kWaiting) return status_;
  const std::string where = RelayUrl(options_, port_);
  const IFrameLink::State state = link_->GetState();
  if (state == IFrameLink::State::kFailed)
    return Fail("no relay server answers at " + where + ": " + link_->Why());
  if (state == IFrameLink::State::kConnecting) {
    if (NowMs(options_) >= deadline_) return Fail("no relay server answers at " + where);
    return status_;
  }
  if (state == IFrameLink::State::kOpen && !sent_) {
    link_->Send(relay::Encode(request_));
    sent_ = true;
    // The answer gets its own full wait, however long opening took.
    deadline_ = NowMs(options_) + connectMs_;
  }
  std::vector<uint8_t> bytes;
  // Taking a frame comes before the closed check, so an answer that arrived just before the link
  // closed still counts.
  if (!link_->Take(bytes)) {
    if (state == IFrameLink::State::kClosed)
      return Fail("the relay server at " + where + " closed the link: " + link_->Why());
    if (NowMs(options_) >= deadline_)
      return Fail("the relay server at " + options_.address + " did not answer");
    return status_;
  }
  relay::DecodedFrame<relay::RelayFrame> d = relay::DecodeRelay(bytes.data(), bytes.size());
  if (!d.frame) return Fail("the relay server sent a malformed frame: " + d.error);
  if (const auto* redirect = std::get_if<relay::Redirect>(&*d.frame)) {
    // Start does not reset the count, so the limit covers the whole attempt: if it were 3, the
    // third redirect would be followed and the fourth would fail.
    if (++redirects_ > kMaxRelayRedirects || redirect->port == 0)
      return Fail("the relay server sent this program from port to port");
    Start(redirect->port);
    // This may already be kFailed, if Start got no link.
    return status_;
  }
  answer_ = std::move(d.frame);
  status_ = Status::kAnswered;
  return status_;
}

uint32_t RelayLinkAttempt::DueMs() const {
  if (status_ != Status::kWaiting) return 0;
  const uint64_t now = NowMs(options_);
  // The comparison keeps the unsigned subtraction from wrapping: a deadline of 5000 gives 800 at
  // 4200 and 0 at 5100.
  return static_cast<uint32_t>(
      std::min<uint64_t>(deadline_ > now ? deadline_ - now : 0, UINT32_MAX));
}

void RelayLinkAttempt::Wait(uint32_t ms) {
  if (link_) link_->Wait(ms);  // without one it has failed already
}

}  // namespace net
