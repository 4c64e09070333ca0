// Two shards of one relay sharing their directory: shard 0 hands new rooms to the one with
// fewest, and a request for a room elsewhere is redirected to that shard's port.
#include <gtest/gtest.h>

#include "core_rig.h"

namespace relay {
namespace {

TEST(RelayShards, NewRoomsSpreadAndRequestsFollowTheirRoom) {
  CoreRig first({}, 2);
  CoreRig second(first, 1);
  PeerId a = 0;
  first.Open(a);  // both empty: shard 0 keeps it
  PeerId b = first.Connect();
  first.Send(b, Open{});
  const auto redirect = first.Last<Redirect>(b);
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->port, 5001);
  EXPECT_TRUE(first.Closed(b));
  PeerId host = 0;
  const Opened opened = second.Open(host);  // the same request, at shard 1

  for (const Member as : {Member::kGuest, Member::kSpectator}) {
    PeerId p = first.Connect();
    first.Send(p, Join{kRelayProtocol, opened.code, as});
    const auto joinRedirect = first.Last<Redirect>(p);
    ASSERT_TRUE(joinRedirect);
    EXPECT_EQ(joinRedirect->port, 5001);
  }
  PeerId resume = first.Connect();
  first.Send(resume, Resume{kRelayProtocol, opened.code, Member::kHost, opened.token, 0});
  EXPECT_TRUE(first.Last<Redirect>(resume));

  PeerId guest = 0;
  ASSERT_TRUE(second.Join(guest, opened.code, Member::kGuest));
  // A redirect is no wrong try: the guessing limit is left whole.
  EXPECT_EQ(first.shared().stats.RefusedOf(Refusal::kNoRoom), 0u);
  EXPECT_EQ(first.shared().directory.Rooms(), 2u);
}

}  // namespace
}  // namespace relay
