#include "room_scenarios.h"

#include <gtest/gtest.h>

namespace relay {

std::function<bool(const RelayFrame&)> DataAt(uint64_t index) {
  return [index](const RelayFrame& f) {
    const auto* d = std::get_if<Data>(&f);
    return d && d->index == index;
  };
}

std::function<bool(const RelayFrame&)> PresenceOf(Member who, Presence::State state) {
  return [who, state](const RelayFrame& f) {
    const auto* p = std::get_if<Presence>(&f);
    return p && p->who == who && p->state == state;
  };
}

void GuestDropsAndResumes(FrameClient& host, uint16_t hostPort, FrameClient& guest,
                          uint16_t guestPort) {
  const auto opened = host.Request<Opened>(hostPort, Open{});
  ASSERT_TRUE(opened);
  const auto joined =
      guest.Request<Joined>(guestPort, Join{kRelayProtocol, opened->code, Member::kGuest});
  ASSERT_TRUE(joined);
  guest.Send(Data{1, 0, Member::kGuest, {7}});
  ASSERT_TRUE(host.WaitFor(DataAt(1)));
  host.Send(Data{1, 0, Member::kHost, {1}});
  ASSERT_TRUE(guest.WaitFor(DataAt(2)));

  guest.Drop();
  // The relay sees the link end (over ENet: 10 s with nothing acknowledged) and tells the host.
  ASSERT_TRUE(host.WaitFor(PresenceOf(Member::kGuest, Presence::State::kAway)));
  host.Send(Data{2, 0, Member::kHost, {2}});
  host.Send(Data{3, 0, Member::kHost, {3}});

  const auto resumed = guest.Request<Resumed>(
      guestPort, Resume{kRelayProtocol, opened->code, Member::kGuest, joined->token, 2});
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->held, 1u);
  const auto missed = guest.Wait<Data>();
  ASSERT_TRUE(missed);
  EXPECT_EQ(missed->index, 3u);
  EXPECT_EQ(missed->payload, (std::vector<uint8_t>{2}));
  ASSERT_TRUE(guest.WaitFor(DataAt(4)));
  EXPECT_TRUE(host.WaitFor(PresenceOf(Member::kGuest, Presence::State::kBack)));
}

}  // namespace relay
