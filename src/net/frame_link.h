// IFrameLink: one connection to the relay that carries whole frames, reliable and ordered, one
// relay frame a message, as a WebSocket does; the page implements it over the browser's. The
// relay transport over it (link_relay_transport.h) is all that uses one, on one thread: it
// opens a link once, sends and takes frames while it is open, and waits on it when it has
// nothing to do. A link that breaks stays broken: the transport asks for a new one. The link
// bounds what waits to be taken (a whole room's log is at most a few MiB) and closes itself
// past that, rather than growing without end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

class IFrameLink {
 public:
  enum class State { kConnecting, kOpen, kClosed, kFailed };

  virtual ~IFrameLink() = default;
  // Starts connecting to `url` ("ws://HOST:47812/"); called once, before anything else.
  virtual void Open(const std::string& url) = 0;
  // One frame as one message; only while kOpen (otherwise dropped).
  virtual void Send(std::vector<uint8_t> frame) = 0;
  // The oldest frame received and not yet taken; false when there is none. Frames that came
  // before the link closed are still taken.
  virtual bool Take(std::vector<uint8_t>& frame) = 0;
  // kFailed: it never opened; kClosed: it was open and is not any more (either end closed it).
  virtual State GetState() const = 0;
  // Why it is kFailed or kClosed, in English, for the terminal; empty otherwise.
  virtual std::string Why() const = 0;
  // Closes it once what was sent is on its way; nothing more is taken.
  virtual void Close() = 0;
  // Waits up to `ms` for a frame or a change of state, returning at once if one is there: the
  // caller's only sleep, so it must wait on a closed link too (the page yields to the browser).
  virtual void Wait(uint32_t ms) = 0;
  // Called when a frame comes or the state changes, for a caller that sleeps on something else
  // (its window); empty: no call. A link that cannot tell leaves it uncalled.
  virtual void SetWake(std::function<void()> wake) { (void)wake; }
};

// Makes a new, unopened link: the transport needs one for each try at the relay.
using FrameLinkFactory = std::function<std::unique_ptr<IFrameLink>()>;

}  // namespace net
