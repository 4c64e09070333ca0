// The relay's WebSocket port over loopback: a browser's member is a member like any other. A
// desktop (ENet) host and a WebSocket guest play through a room on another shard than the one
// every connection comes to, a WebSocket spectator watches, a WebSocket member drops and
// resumes, and what a page never sends is refused while the relay goes on serving others.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <thread>

#include "enet_client.h"
#include "relay/server/relay_server.h"
#include "room_scenarios.h"
#include "ws_client.h"

namespace relay {
namespace {

namespace asio = boost::asio;

// Connects, again while the relay has yet to see the connections of a case before end.
bool ConnectSoon(WsClient& client, uint16_t port) {
  // A limit on sockets per address can turn a new connection away until the relay has let go of
  // older ones. The 100 tries, 50 ms apart, allow about five seconds of pauses for that.
  for (int i = 0; i < 100; ++i) {
    if (client.Connect(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Sends raw bytes over plain TCP and returns all that the relay answers until the connection ends
// or kPatience runs out. An empty request sends nothing and just waits, which the handshake
// timeout case needs.
std::string HttpExchange(uint16_t port, const std::string& request) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port}, ec);
  if (ec) return "no connection";
  if (!request.empty()) asio::write(socket, asio::buffer(request), ec);
  std::string answer;
  std::array<char, 1024> chunk{};
  bool done = false;
  // The handler starts the next read through this same function object, which must therefore
  // outlive the loop below. Bytes are appended before the error is looked at, and the end of the
  // stream counts as an error that sets done.
  std::function<void()> read = [&] {
    socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code e, size_t n) {
      answer.append(chunk.data(), n);
      if (e)
        done = true;
      else
        read();
    });
  };
  read();
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Running in slices of 20 ms lets the loop look at both done and the deadline, even when the
  // relay stays silent.
  while (!done && std::chrono::steady_clock::now() < deadline)
    io.run_for(std::chrono::milliseconds(20));
  return answer;
}

class RelayOverWebSocket : public ::testing::Test {
 protected:
  void StartServer(int shards, Limits limits = {}) {
    ServerOptions options;
    // Port 0 and kAnyFreePort leave the choice of free ports to the system, so tests must read the
    // real ones back through Udp and Ws after the start.
    options.bind = "127.0.0.1";
    options.port = 0;
    options.wsPort = kAnyFreePort;
    options.shards = shards;
    options.limits = limits;
    server = std::make_unique<RelayServer>(options, [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    ASSERT_NE(server->WebSocketPort(), 0);
  }
  // Each shard has its own port for desktop clients, while Ws is one port for all shards.
  uint16_t Udp(size_t shard) const { return server->Ports().at(shard); }
  uint16_t Ws() const { return server->WebSocketPort(); }

  std::unique_ptr<RelayServer> server;
};

TEST_F(RelayOverWebSocket, ADesktopHostAndABrowserGuestPlayAndABrowserWatches) {
  StartServer(2);
  EnetClient first, host;
  ASSERT_TRUE(first.Request<Opened>(Udp(0), Open{}));  // shard 0 holds one room now
  // With one room on shard 0 and none on shard 1, this second request is redirected, and the host
  // has to ask again at the port it is given.
  const auto redirect = host.Request<Redirect>(Udp(0), Open{});
  ASSERT_TRUE(redirect);
  const auto opened = host.Request<Opened>(redirect->port, Open{});
  ASSERT_TRUE(opened);

  WsClient guest, watcher;
  // The guest comes to the shared WebSocket port and joins at once, with no redirect to follow,
  // although the room is on the second shard.
  ASSERT_TRUE(guest.Request<Joined>(Ws(), Join{kRelayProtocol, opened->code, Member::kGuest}));
  ASSERT_TRUE(host.WaitFor(PresenceOf(Member::kGuest, Presence::State::kJoined)));
  // Both ways at once, each side's frames in the order sent.
  constexpr uint64_t kEach = 20;
  // The first payload byte tells the sender (1 host, 2 guest) and the second the sequence number,
  // so a lost, repeated or reordered frame fails the comparison below.
  for (uint64_t seq = 1; seq <= kEach; ++seq) {
    host.Send(Data{seq, 0, Member::kHost, {1, static_cast<uint8_t>(seq)}});
    guest.Send(Data{seq, 0, Member::kGuest, {2, static_cast<uint8_t>(seq)}});
  }
  for (uint64_t seq = 1; seq <= kEach; ++seq) {
    const auto atGuest = guest.Wait<Data>();
    const auto atHost = host.Wait<Data>();
    ASSERT_TRUE(atGuest && atHost) << seq;
    EXPECT_EQ(atGuest->payload, (std::vector<uint8_t>{1, static_cast<uint8_t>(seq)}));
    EXPECT_EQ(atGuest->from, Member::kHost);
    EXPECT_EQ(atHost->payload, (std::vector<uint8_t>{2, static_cast<uint8_t>(seq)}));
    EXPECT_EQ(atHost->from, Member::kGuest);
  }

  ASSERT_TRUE(
      watcher.Request<Joined>(Ws(), Join{kRelayProtocol, opened->code, Member::kSpectator}));
  // The late spectator first gets the 40 logged frames, numbered 1 to 40 without a gap. Payloads
  // are not compared, since how the two senders' frames interleave is not fixed.
  for (uint64_t index = 1; index <= 2 * kEach; ++index) {
    const auto logged = watcher.Wait<Data>();
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->index, index);
  }
  // The host sends index 0 and the relay numbers the frame: after 40 logged ones the spectator
  // sees it as 41.
  host.Send(Data{kEach + 1, 0, Member::kHost, {9}});
  EXPECT_TRUE(watcher.WaitFor(DataAt(2 * kEach + 1)));
  const auto counted = host.WaitFor(PresenceOf(Member::kSpectator, Presence::State::kJoined));
  ASSERT_TRUE(counted);
  EXPECT_EQ(std::get<Presence>(*counted).spectators, 1u);
}

TEST_F(RelayOverWebSocket, ABrowserMemberWhoseConnectionEndedResumes) {
  StartServer(1);
  EnetClient host;
  WsClient guest;
  GuestDropsAndResumes(host, Udp(0), guest, Ws());
}

TEST_F(RelayOverWebSocket, WhatAPageNeverSendsIsRefusedAndOthersGoOn) {
  Limits limits;
  // One second keeps the case that sends no request short, and four sockets are few enough for the
  // loop near the end to fill.
  limits.handshakeSeconds = 1;
  limits.socketsPerAddress = 4;
  StartServer(1, limits);
  const std::vector<uint8_t> tooLarge(kMaxFrameBytes + 1, 0);
  // Each half fits a frame but two do not: with a limit of 1000 bytes a half is 501, and two make
  // 1002.
  const std::vector<uint8_t> half(kMaxFrameBytes / 2 + 1, 0);
  const struct {
    const char* name;
    uint16_t closeCode;
    std::function<void(WsClient&)> send;
  } messages[] = {
      {"a text message", 1003,
       [](WsClient& c) {
         c.SendRaw({'h', 'i'}, false);
       }},
      {"a message larger than a frame", 1009, [&](WsClient& c) { c.SendRaw(tooLarge, true); }},
      {"fragments past a frame", 1009,
       [&](WsClient& c) {
         // Neither fragment ends the message, so the relay has to add up sizes as they arrive
         // instead of waiting for the last one.
         c.SendFragment(half, false);
         c.SendFragment(half, false);
       }},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.name);
    WsClient client;
    ASSERT_TRUE(ConnectSoon(client, Ws()));
    m.send(client);
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.CloseCode(), m.closeCode);
  }
  {
    WsClient client;
    ASSERT_TRUE(ConnectSoon(client, Ws()));
    // A proper binary message whose content is no valid frame: the relay answers with a Refused
    // frame before closing.
    client.SendRaw({0xFF, 0x00, 0x13}, true);
    const auto malformed = client.Wait<Refused>();
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->why, Refusal::kMalformed);
    EXPECT_TRUE(client.WaitClosed());
  }

  const struct {
    const char* name;
    std::string request;
    std::string status;
  } requests[] = {
      {"plain HTTP", "GET / HTTP/1.1\r\nHost: relay\r\n\r\n", "HTTP/1.1 426 "},
      {"another path",
       "GET /x HTTP/1.1\r\nHost: relay\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
       "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
       "HTTP/1.1 404 "},
      {"not HTTP at all", "\x16\x03\x01\x02\x00\x01\r\n\r\n", "HTTP/1.1 400 "},
      {"no request within the handshake time", "", "HTTP/1.1 408 "},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.name);
    // Searching backwards from position 0 can only match at the very start, so the result is 0
    // exactly when the answer begins with the wanted status.
    EXPECT_EQ(HttpExchange(Ws(), r.request).rfind(r.status, 0), 0u);
  }

  {
    // The held clients keep their connections open until this block ends, so the exchange below is
    // the one past the limit and gets its 429 as plain HTTP.
    std::vector<std::unique_ptr<WsClient>> held;
    for (uint32_t i = 0; i < limits.socketsPerAddress; ++i) {
      held.push_back(std::make_unique<WsClient>());
      ASSERT_TRUE(ConnectSoon(*held.back(), Ws())) << i;
    }
    EXPECT_EQ(HttpExchange(Ws(), "GET / HTTP/1.1\r\nHost: relay\r\n\r\n").rfind("HTTP/1.1 429 ", 0),
              0u);
  }

  // The relay serves the next page and desktop as if nothing had happened.
  WsClient host;
  // The held connections have just been dropped, and the relay may need a moment before it takes a
  // new one from this address.
  ASSERT_TRUE(ConnectSoon(host, Ws()));
  host.Send(Open{});
  const auto opened = host.Wait<Opened>();
  ASSERT_TRUE(opened);
  EnetClient guest;
  EXPECT_TRUE(guest.Request<Joined>(Udp(0), Join{kRelayProtocol, opened->code, Member::kGuest}));
  EXPECT_GE(server->Counters().RefusedOf(Refusal::kMalformed), 4u);
}

}  // namespace
}  // namespace relay
