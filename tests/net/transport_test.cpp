// The ENet transport over the loopback interface: packets arrive whole and in order, each event
// wakes a caller that sleeps elsewhere, a second connection is reported apart from the first,
// disconnects are noticed, and every way of not getting a connection says why. Against strangers:
// what waits for a caller that does not read is bounded, for each connection and for all together,
// silent and half-open connects give their places back to a real guest, and an oversized packet
// breaks its connection at once. Every wait is bounded.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/codec.h"
#include "net/enet/enet_transport.h"
#include "net/lockstep_session.h"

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

std::unique_ptr<EnetTransport> ConnectTo(uint16_t port, EnetOptions options = {}) {
  std::string error;
  auto t = EnetTransport::Connect("127.0.0.1", port, 3000, options, error);
  EXPECT_TRUE(t) << error;
  return t;
}

// What a transport or a session says, from whichever thread says it.
class Notes {
 public:
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_ += line + "\n";
    };
  }
  std::string Text() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::string lines_;
};

// Everything `t` has, up to `ms` of quiet.
std::vector<TransportEvent> Drain(ITransport& t, int ms = 300) {
  std::vector<TransportEvent> out;
  TransportEvent ev;
  while (t.Next(ev, ms)) out.push_back(ev);
  return out;
}

const Versions kVersions{"1.0.0", kProtocolVersion, 1, "ru"};

LockstepSession::Options Rules(Role role, Notes& notes) {
  LockstepSession::Options o;
  o.role = role;
  o.versions = kVersions;
  o.timeoutMs = 60000;  // only what is tested ends the match, never the silence of a stall
  o.log = notes.Sink();
  return o;
}

// Pumps `session` until `done` holds, for up to `ms`.
template <class Done>
bool PumpUntil(LockstepSession& session, Done done, int ms = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    session.Pump(10);
  }
  return true;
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

// The caller may sleep on something else (its window): every event queued for it wakes it, after
// it is queued, so that Next without waiting finds it; once the wake is taken away none comes.
TEST(EnetTransport, WakesItsCallerForEveryEventItQueues) {
  auto server = ListenLoopback();
  ASSERT_TRUE(server);
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  server->SetWake([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  // Waits (bounded) for the next wake-up, then takes an event without waiting.
  const auto wokenWith = [&](Kind kind) {
    TransportEvent ev;
    for (int tries = 0; tries < 100; ++tries) {
      {
        std::unique_lock lock(mutex);
        if (!woken.wait_for(lock, std::chrono::seconds(3), [&] { return wakes > 0; })) break;
        wakes = 0;
      }
      while (server->Next(ev, 0)) {
        if (ev.kind == kind) return ev;
      }
    }
    ADD_FAILURE() << "no wake-up brought an event of kind " << static_cast<int>(kind);
    return ev;
  };
  auto client = ConnectTo(server->Port());
  ASSERT_TRUE(client);
  const PeerId guest = wokenWith(Kind::kConnected).peer;
  client->Send(1, {7});
  EXPECT_EQ(wokenWith(Kind::kReceived).data, std::vector<uint8_t>{7});

  server->SetWake({});
  {
    std::lock_guard lock(mutex);
    wakes = 0;
  }
  client->Send(1, {8});
  TransportEvent ev;
  ASSERT_TRUE(WaitFor(*server, Kind::kReceived, ev));
  EXPECT_EQ(ev.peer, guest);
  std::lock_guard lock(mutex);
  EXPECT_EQ(wakes, 0);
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

// The caller reads nothing (a dialog is open) while a peer sends: beyond its limits the
// connection is broken and what it had waiting is let go; keep-alives in a row wait as one.
TEST(EnetTransport, BoundsWhatWaitsForACallerThatDoesNotRead) {
  struct Case {
    const char* what;
    size_t packets;
    size_t bytes;
    bool broken;
  };
  const Case cases[] = {
      {"packets up to the limit", 50, 10, false},
      {"one packet too many", 51, 10, true},
      {"bytes up to the limit", 10, 400, false},
      {"one byte too many", 11, 364, true},
      {"keep-alives far past the packet limit", 500, 0, false},
  };
  const std::vector<uint8_t> keepAlive = {9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notes notes;
    EnetOptions options;
    options.keepAlive = keepAlive;
    options.maxQueuedPackets = 50;
    options.maxQueuedBytes = 4000;
    options.log = notes.Sink();
    auto server = ListenLoopback(options);
    ASSERT_TRUE(server);
    auto client = ConnectTo(server->Port());
    ASSERT_TRUE(client);
    for (size_t i = 0; i < c.packets; ++i) {
      client->Send(1, c.bytes ? std::vector<uint8_t>(c.bytes, static_cast<uint8_t>(i)) : keepAlive);
    }
    // Delivered in order: once the end is acknowledged, the server has taken every packet.
    client->CloseAll(5000);

    const std::vector<TransportEvent> events = Drain(*server);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, Kind::kConnected);
    size_t received = 0, broken = 0, disconnected = 0;
    for (const TransportEvent& e : events) {
      received += e.kind == Kind::kReceived;
      broken += e.kind == Kind::kBroken;
      disconnected += e.kind == Kind::kDisconnected;
    }
    if (c.broken) {
      EXPECT_EQ(received, 0u);
      EXPECT_EQ(broken, 1u);
      EXPECT_EQ(disconnected, 0u);  // nothing more after kBroken
      EXPECT_EQ(events.back().kind, Kind::kBroken);
      EXPECT_NE(events.back().address.find("not yet read"), std::string::npos);
      EXPECT_NE(notes.Text().find("dropped the packets of 127.0.0.1:"), std::string::npos)
          << notes.Text();
    } else {
      EXPECT_EQ(received, c.bytes ? c.packets : 1u);
      EXPECT_EQ(broken, 0u);
      EXPECT_EQ(disconnected, 1u);
    }
  }
}

// Each connection within its own limit, but together past theirs: the one with the most
// waiting is broken, the guest (small, as an honest peer is) and a smaller stranger keep theirs.
TEST(EnetTransport, BoundsWhatWaitsFromAllConnectionsTogether) {
  struct Sender {
    size_t packets;
    size_t bytes;
  };
  const Sender kGuest{1, 100}, kSmall{2, 1000}, kLarge{4, 900};  // 5700 bytes in all
  struct Case {
    const char* what;
    size_t total;
    bool largeBroken;
  };
  const Case cases[] = {
      {"all of it fits", 5700, false},
      {"a byte too many", 5699, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnetOptions options;
    options.maxQueuedBytes = 4000;
    options.maxQueuedBytesTotal = c.total;
    options.log = [](const std::string&) {};
    auto server = ListenLoopback(options);
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<EnetTransport>> clients;
    std::vector<PeerId> ids;
    const Sender senders[] = {kGuest, kSmall, kLarge};
    for (size_t k = 0; k < std::size(senders); ++k) {
      clients.push_back(ConnectTo(server->Port()));
      ASSERT_TRUE(clients.back());
      TransportEvent ev;
      ASSERT_TRUE(WaitFor(*server, Kind::kConnected, ev));
      ids.push_back(ev.peer);
    }
    for (size_t k = 0; k < std::size(senders); ++k) {
      for (size_t i = 0; i < senders[k].packets; ++i)
        clients[k]->Send(1, std::vector<uint8_t>(senders[k].bytes));
    }
    // Delivered in order: once the ends are acknowledged, the server has taken every packet.
    for (auto& client : clients) client->CloseAll(5000);

    std::map<PeerId, size_t> received, broken;
    std::string why;
    for (const TransportEvent& e : Drain(*server)) {
      received[e.peer] += e.kind == Kind::kReceived;
      if (e.kind == Kind::kBroken) ++broken[e.peer], why = e.address;
    }
    EXPECT_EQ(received[ids[0]], kGuest.packets);
    EXPECT_EQ(received[ids[1]], kSmall.packets);
    EXPECT_EQ(broken[ids[0]] + broken[ids[1]], 0u);
    EXPECT_EQ(received[ids[2]], c.largeBroken ? 0u : kLarge.packets);
    EXPECT_EQ(broken[ids[2]], c.largeBroken ? 1u : 0u);
    if (c.largeBroken) {
      EXPECT_NE(why.find("all connections"), std::string::npos) << why;
    }
  }
}

// Strangers take every place: some finish ENet's handshake and then say nothing, the others
// (as from spoofed addresses) never finish it. They give their places back within the
// greeting time, and a real guest still joins.
TEST(EnetTransport, ARealGuestJoinsThroughAFloodOfSilentConnects) {
  Notes notes;
  EnetOptions options;
  options.log = notes.Sink();
  auto server = ListenLoopback(options);
  ASSERT_TRUE(server);
  LockstepSession host(*server, Rules(Role::kHost, notes));
  ENetAddress to{};
  ASSERT_EQ(enet_address_set_host_ip(&to, "127.0.0.1"), 0);
  to.port = server->Port();

  constexpr size_t kSilent = 8, kHalfOpen = 40;  // together more than the server's places
  ENetHost* silent = enet_host_create(nullptr, kSilent, 1, 0, 0);
  ENetHost* halfOpen = enet_host_create(nullptr, kHalfOpen, 1, 0, 0);
  ASSERT_TRUE(silent && halfOpen);
  for (size_t i = 0; i < kSilent; ++i) ASSERT_TRUE(enet_host_connect(silent, &to, 1, 0));
  size_t connected = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (connected < kSilent && std::chrono::steady_clock::now() < deadline) {
    host.Pump(0);
    ENetEvent ev;
    if (enet_host_service(silent, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) ++connected;
  }
  ASSERT_EQ(connected, kSilent);
  // Connects sent once and never answered: the server's acknowledgements go unread.
  for (size_t i = 0; i < kHalfOpen; ++i) ASSERT_TRUE(enet_host_connect(halfOpen, &to, 1, 0));
  enet_host_flush(halfOpen);

  std::atomic<bool> done{false};
  bool joined = false;
  std::string error;
  Notes guestNotes;
  std::thread guest([&] {
    auto link = EnetTransport::Connect("127.0.0.1", to.port, 15000, {}, error);
    if (link) {
      LockstepSession session(*link, Rules(Role::kGuest, guestNotes));
      joined = session.Join(15000, error);
      link->CloseAll(500);
    }
    done = true;
  });
  PumpUntil(
      host, [&] { return done.load(); }, 40000);
  guest.join();
  enet_host_destroy(silent);
  enet_host_destroy(halfOpen);
  EXPECT_TRUE(joined) << error;
  const std::string said = notes.Text();
  // One line a second at most: the first drop is told, the others counted.
  for (const char* expected :
       {"places are taken", "dropped ", "more connections dropped or refused", "joined the game"})
    EXPECT_NE(said.find(expected), std::string::npos) << expected << " in\n" << said;
}

// A guest's packet too long for the codec and one too long for the transport, one of them in
// fragments: the host says at once that the guest broke the rules, and the guest hears why.
TEST(EnetTransport, AnOversizedPacketBreaksTheConnectionAtOnce) {
  for (const size_t size : {kMaxPacketBytes + 88, EnetOptions{}.maxPacketBytes + 1, size_t{5000}}) {
    SCOPED_TRACE(size);
    Notes notes;
    auto server = ListenLoopback({});
    ASSERT_TRUE(server);
    LockstepSession host(*server, Rules(Role::kHost, notes));
    EnetOptions loud;
    loud.maxPacketBytes = 1 << 16;  // this guest may send what no honest one does
    auto client = ConnectTo(server->Port(), loud);
    ASSERT_TRUE(client);
    client->Send(1, Encode(Hello{kVersions}));
    ASSERT_TRUE(PumpUntil(host, [&] { return host.HasOpponent(); }));
    client->Send(1, std::vector<uint8_t>(size, 7));
    ASSERT_TRUE(PumpUntil(host, [&] { return host.GetProblem().kind != Problem::Kind::kNone; }));
    EXPECT_EQ(host.GetProblem().kind, Problem::Kind::kBroken) << host.GetProblem().detail;
    EXPECT_NE(host.GetProblem().detail.find(std::to_string(size) + " bytes"), std::string::npos)
        << host.GetProblem().detail;

    std::string refusal;
    TransportEvent ev;
    for (int i = 0; i < 500 && refusal.empty(); ++i) {
      if (!client->Next(ev, 20) || ev.kind != Kind::kReceived) continue;
      const Decoded d = Decode(ev.data.data(), ev.data.size());
      if (d.message && std::holds_alternative<Refuse>(*d.message))
        refusal = std::get<Refuse>(*d.message).reason;
    }
    EXPECT_NE(refusal.find("bytes"), std::string::npos) << refusal;
  }
}

}  // namespace
}  // namespace net
