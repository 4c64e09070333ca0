// The relay on real ENet over loopback: a whole room's traffic, the redirect between shards,
// and a member whose link drops resuming with what it missed. Each server takes free ports.
#include <gtest/gtest.h>

#include "enet_client.h"
#include "relay/server/relay_server.h"
#include "room_scenarios.h"

namespace relay {
namespace {

class RelayOverEnet : public ::testing::Test {
 protected:
  void StartServer(int shards, int threads = 0) {
    ServerOptions options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.shards = shards;
    options.threads = threads;
    server = std::make_unique<RelayServer>(options, [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
  }
  uint16_t Port(size_t shard) const { return server->Ports().at(shard); }

  std::unique_ptr<RelayServer> server;
};

TEST_F(RelayOverEnet, PlayersAndASpectatorMeetInARoom) {
  StartServer(1);
  EnetClient host, guest, watcher;
  const auto opened = host.Request<Opened>(Port(0), Open{});
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->instance, server->Instance());

  ASSERT_TRUE(guest.Request<Joined>(Port(0), Join{kRelayProtocol, opened->code, Member::kGuest}));
  ASSERT_TRUE(host.WaitFor(PresenceOf(Member::kGuest, Presence::State::kJoined)));

  host.Send(Data{1, 0, Member::kHost, {10, 11}});
  const auto fromHost = guest.WaitFor(DataAt(1));
  ASSERT_TRUE(fromHost);
  EXPECT_EQ(std::get<Data>(*fromHost).payload, (std::vector<uint8_t>{10, 11}));
  guest.Send(Data{1, 0, Member::kGuest, {20}});
  const auto fromGuest = host.WaitFor(DataAt(2));
  ASSERT_TRUE(fromGuest);
  EXPECT_EQ(std::get<Data>(*fromGuest).from, Member::kGuest);

  ASSERT_TRUE(
      watcher.Request<Joined>(Port(0), Join{kRelayProtocol, opened->code, Member::kSpectator}));
  const auto first = watcher.Wait<Data>();
  const auto second = watcher.Wait<Data>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->index, 1u);
  EXPECT_EQ(first->from, Member::kHost);
  EXPECT_EQ(second->index, 2u);
  EXPECT_EQ(second->from, Member::kGuest);
  const auto counted = host.WaitFor(PresenceOf(Member::kSpectator, Presence::State::kJoined));
  ASSERT_TRUE(counted);
  EXPECT_EQ(std::get<Presence>(*counted).spectators, 1u);
}

// Each shard on a thread of its own, and both shards on one thread.
TEST_F(RelayOverEnet, RequestsAreRedirectedToTheShardOfTheirRoom) {
  for (const int threads : {2, 1}) {
    SCOPED_TRACE(threads);
    StartServer(2, threads);
    EnetClient first, host, guest;
    ASSERT_TRUE(first.Request<Opened>(Port(0), Open{}));

    const auto redirect = host.Request<Redirect>(Port(0), Open{});
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->port, Port(1));
    const auto opened = host.Request<Opened>(redirect->port, Open{});
    ASSERT_TRUE(opened);

    const auto joinRedirect =
        guest.Request<Redirect>(Port(0), Join{kRelayProtocol, opened->code, Member::kGuest});
    ASSERT_TRUE(joinRedirect);
    ASSERT_TRUE(guest.Request<Joined>(joinRedirect->port,
                                      Join{kRelayProtocol, opened->code, Member::kGuest}));
    host.Send(Data{1, 0, Member::kHost, {1}});
    EXPECT_TRUE(guest.WaitFor(DataAt(1)));
    server.reset();
  }
}

TEST_F(RelayOverEnet, AMemberWhoseLinkDroppedResumesWithWhatItMissed) {
  StartServer(1);
  EnetClient host, guest;
  GuestDropsAndResumes(host, Port(0), guest, Port(0));
}

}  // namespace
}  // namespace relay
