// The ENet transport over the loopback interface: packets arrive whole and in order, a second
// connection is reported apart from the first, disconnects are noticed, and every way of not
// getting a connection says why. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/transport.h"

namespace net {
namespace {

using Kind = TransportEvent::Kind;

// The next event of `kind`, within `ms`; others (keep-alives included) are skipped.
bool WaitFor(ITransport& t, Kind kind, TransportEvent& out, int ms = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (t.Next(out, 20) && out.kind == kind) return true;
  }
  return false;
}

std::unique_ptr<EnetTransport> ListenLoopback(EnetOptions options = {}) {
  std::string error;
  auto t = EnetTransport::Listen("127.0.0.1", 0, options, error);
  EXPECT_TRUE(t) << error;
  return t;
}

std::unique_ptr<EnetTransport> ConnectTo(uint16_t port) {
  std::string error;
  auto t = EnetTransport::Connect("127.0.0.1", port, 3000, {}, error);
  EXPECT_TRUE(t) << error;
  return t;
}

TEST(EnetTransport, CarriesPacketsInOrderBothWays) {
  auto server = ListenLoopback();
  ASSERT_TRUE(server);
  ASSERT_NE(server->Port(), 0);
  auto client = ConnectTo(server->Port());
  ASSERT_TRUE(client);
  TransportEvent ev;
  ASSERT_TRUE(WaitFor(*server, Kind::kConnected, ev));
  const PeerId guest = ev.peer;
  EXPECT_EQ(ev.address.rfind("127.0.0.1:", 0), 0u) << ev.address;

  for (uint8_t i = 0; i < 100; ++i) client->Send(1, {i, static_cast<uint8_t>(255 - i)});
  for (uint8_t i = 0; i < 100; ++i) {
    ASSERT_TRUE(WaitFor(*server, Kind::kReceived, ev)) << int(i);
    EXPECT_EQ(ev.peer, guest);
    EXPECT_EQ(ev.data, (std::vector<uint8_t>{i, static_cast<uint8_t>(255 - i)}));
  }
  server->Send(guest, {42});
  ASSERT_TRUE(WaitFor(*client, Kind::kReceived, ev));
  EXPECT_EQ(ev.data, std::vector<uint8_t>{42});
}

TEST(EnetTransport, KeepsAConnectionAliveAndReportsItsEnd) {
  EnetOptions options;
  options.keepAlive = {9};
  options.keepAliveMs = 50;
  auto server = ListenLoopback(options);
  ASSERT_TRUE(server);
  TransportEvent ev;
  auto first = ConnectTo(server->Port());
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitFor(*server, Kind::kConnected, ev));
  const PeerId a = ev.peer;
  auto second = ConnectTo(server->Port());
  ASSERT_TRUE(second);
  ASSERT_TRUE(WaitFor(*server, Kind::kConnected, ev));
  const PeerId b = ev.peer;
  EXPECT_NE(b, a);

  // Nothing sent: the keep-alive still arrives.
  ASSERT_TRUE(WaitFor(*first, Kind::kReceived, ev));
  EXPECT_EQ(ev.data, std::vector<uint8_t>{9});

  // A closed connection is told to the other end, which the server reports once.
  second->CloseAll(2000);
  ASSERT_TRUE(WaitFor(*server, Kind::kDisconnected, ev));
  EXPECT_EQ(ev.peer, b);
  // The server closing its side: the client hears of it, the server reports nothing.
  server->Close(a);
  ASSERT_TRUE(WaitFor(*first, Kind::kDisconnected, ev));
  EXPECT_FALSE(WaitFor(*server, Kind::kDisconnected, ev, 200));
}

TEST(EnetTransport, SaysWhyThereIsNoConnection) {
  auto taken = ListenLoopback();
  ASSERT_TRUE(taken);
  // A port nobody listens on: bind one, note it, let it go.
  uint16_t silent = 0;
  {
    auto probe = ListenLoopback();
    ASSERT_TRUE(probe);
    silent = probe->Port();
  }
  struct Case {
    const char* what;
    std::string error;
    const char* expected;
  };
  std::vector<Case> cases;
  std::string error;
  EXPECT_FALSE(EnetTransport::Listen("127.0.0.1", taken->Port(), {}, error));
  cases.push_back({"port taken", error, "already in use"});
  error.clear();
  EXPECT_FALSE(EnetTransport::Listen("not-an-address", 0, {}, error));
  cases.push_back({"listen address wrong", error, "not an IPv4 address"});
  error.clear();
  EXPECT_FALSE(EnetTransport::Connect("127.0.0.1", silent, 300, {}, error));
  cases.push_back({"nobody listening", error, "nobody answers at 127.0.0.1:"});
  error.clear();
  EXPECT_FALSE(EnetTransport::Connect("", 1, 300, {}, error));  // no look-up leaves the machine
  cases.push_back({"address wrong", error, "cannot find the address"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.error;
  }
}

}  // namespace
}  // namespace net
