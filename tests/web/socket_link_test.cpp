// The page's frame link over a scripted socket: its states (open, closed from the far end, a
// connection that never opened), frames taken in order and still after a close, the bounds on
// what waits (count, bytes, one frame's size) closing it with a reason, and its waits.
#include "web/socket_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using State = net::IFrameLink::State;
using Event = web::IPageSocket::Event;

// Shared between a test and its fake socket: the test fills events, and the other fields record
// what the link did. The socket keeps a reference, so a script must be declared before its link in
// order to outlive it.
struct Script {
  std::deque<std::pair<Event, std::vector<uint8_t>>> events;
  std::vector<std::vector<uint8_t>> sent;
  std::vector<uint32_t> waits;
  bool closed = false;
  std::string url;
};

class FakeSocket : public web::IPageSocket {
 public:
  explicit FakeSocket(Script& script) : script_(script) {}
  void Open(const std::string& url) override { script_.url = url; }
  void Send(const std::vector<uint8_t>& frame) override { script_.sent.push_back(frame); }
  // Hands out one event per call and kNone when the queue is empty. The bytes go to frame for a
  // frame and to why for a close or failure; other events leave both outputs untouched.
  Event Next(std::vector<uint8_t>& frame, std::string& why) override {
    if (script_.events.empty()) return Event::kNone;
    // The pair is moved into a local before the pop, so the names do not refer to a destroyed
    // element.
    auto [event, bytes] = std::move(script_.events.front());
    script_.events.pop_front();
    if (event == Event::kFrame) frame = std::move(bytes);
    if (event == Event::kClosed || event == Event::kFailed) why.assign(bytes.begin(), bytes.end());
    return event;
  }
  void Close() override { script_.closed = true; }
  void Wait(uint32_t ms) override { script_.waits.push_back(ms); }
  // The wake callback is ignored, so nothing runs by itself: the link learns of an event only when
  // a test calls it.
  void SetWake(std::function<void()>) override {}

 private:
  Script& script_;
};

std::vector<uint8_t> Bytes(size_t size, uint8_t fill) {
  return std::vector<uint8_t>(size, fill);
}
std::vector<uint8_t> Text(const std::string& text) {
  return {text.begin(), text.end()};
}

web::SocketLink MakeLink(Script& script, web::SocketLink::Limits limits = {}) {
  web::SocketLink link(std::make_unique<FakeSocket>(script), limits);
  link.Open("ws://relay:47812/");
  return link;
}

TEST(SocketLink, OpensSendsAndTakesInOrderUntilAndAfterTheClose) {
  Script script;
  web::SocketLink link = MakeLink(script);
  EXPECT_EQ(script.url, "ws://relay:47812/");
  EXPECT_EQ(link.GetState(), State::kConnecting);
  // Dropped means not kept for later either: after the link opens and sends again, only one frame
  // has been recorded.
  link.Send(Bytes(3, 9));  // not open yet: dropped
  EXPECT_TRUE(script.sent.empty());
  script.events = {{Event::kOpen, {}}, {Event::kFrame, Bytes(2, 1)}, {Event::kFrame, Bytes(1, 2)}};
  EXPECT_EQ(link.GetState(), State::kOpen);
  link.Send(Bytes(3, 9));
  EXPECT_EQ(script.sent.size(), 1u);
  std::vector<uint8_t> frame;
  ASSERT_TRUE(link.Take(frame));
  EXPECT_EQ(frame, Bytes(2, 1));
  script.events.push_back({Event::kClosed, Text("closed (1001)")});
  // Events come in order, so to reach the close this call must read past the second frame. The
  // link therefore has to hold that frame for a later Take.
  EXPECT_EQ(link.GetState(), State::kClosed);
  EXPECT_EQ(link.Why(), "closed (1001)");
  ASSERT_TRUE(link.Take(frame));  // it came before the close
  EXPECT_EQ(frame, Bytes(1, 2));
  EXPECT_FALSE(link.Take(frame));
}

TEST(SocketLink, ACloseBeforeItOpenedIsAFailure) {
  Script script;
  web::SocketLink link = MakeLink(script);
  // The open that follows the failure must not revive the link.
  script.events = {{Event::kFailed, Text("cannot connect")}, {Event::kOpen, {}}};
  EXPECT_EQ(link.GetState(), State::kFailed);
  EXPECT_EQ(link.Why(), "cannot connect");
}

TEST(SocketLink, PastItsBoundsItClosesKeepingWhatCameBefore) {
  // The limits are, in order, frames waiting, bytes waiting and the size of one frame. Reaching a
  // limit is allowed: 6 + 4 fills 10 bytes exactly and one more byte breaks it, while a frame of 5
  // passes a limit of 5 and a frame of 6 does not.
  struct Case {
    const char* what;
    web::SocketLink::Limits limits;
    std::vector<size_t> sizes;  // the frames that come; the last one is too many
    const char* why;
  } cases[] = {
      {"count", {2, 1000, 100}, {1, 1, 1}, "more came from the relay"},
      {"bytes", {100, 10, 100}, {6, 4, 1}, "more came from the relay"},
      {"one frame", {100, 1000, 5}, {5, 6}, "a frame of 6 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    web::SocketLink link = MakeLink(script, c.limits);
    script.events.push_back({Event::kOpen, {}});
    for (size_t size : c.sizes) script.events.push_back({Event::kFrame, Bytes(size, 7)});
    script.events.push_back({Event::kFrame, Bytes(1, 8)});  // after the break: never taken
    EXPECT_EQ(link.GetState(), State::kClosed);
    // No close event was scripted, so this flag shows that the link itself closed the socket.
    EXPECT_TRUE(script.closed);
    EXPECT_NE(link.Why().find(c.why), std::string::npos) << link.Why();
    std::vector<uint8_t> frame;
    // Stops before the last size, since that frame broke the limit and must not be delivered.
    for (size_t i = 0; i + 1 < c.sizes.size(); ++i) {
      ASSERT_TRUE(link.Take(frame));
      EXPECT_EQ(frame.size(), c.sizes[i]);
    }
    EXPECT_FALSE(link.Take(frame));
  }
}

TEST(SocketLink, WaitsOnlyWithNothingToTakeAndTakesNothingOnceClosedHere) {
  Script script;
  web::SocketLink link = MakeLink(script);
  link.Wait(50);
  script.events = {{Event::kOpen, {}}, {Event::kFrame, Bytes(1, 1)}};
  // The frame is still in the socket's queue at this point, so Wait has to look for events before
  // it decides to sleep.
  link.Wait(60);  // a frame waits: at once
  EXPECT_EQ(script.waits, std::vector<uint32_t>{50});
  link.Close();
  EXPECT_TRUE(script.closed);
  EXPECT_EQ(link.GetState(), State::kClosed);
  std::vector<uint8_t> frame;
  // Closing from this side discards the waiting frame, whereas a close from the far end leaves
  // earlier frames to be taken.
  EXPECT_FALSE(link.Take(frame));
  link.Wait(70);  // a closed link is waited on all the same
  EXPECT_EQ(script.waits, (std::vector<uint32_t>{50, 70}));
}

}  // namespace
