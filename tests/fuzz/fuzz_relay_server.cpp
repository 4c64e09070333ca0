// Fuzzes one relay shard's decisions (relay::ShardCore, no sockets, a virtual clock): the input
// is a script of connections, frames (raw bytes, or well-formed requests that use the codes
// and tokens the shard gave out, so rooms really open, fill, resume and close), disconnections
// and time passing. Whatever happens, every frame the shard sends must be one a client can
// decode, go to a connection that is open, and never carry a member's own frames back to it or
// a log entry it already had; the shard's count of connections must be the script's. Built
// where the relay server's module is (branodol_relay_server).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "relay/protocol/frames.h"
#include "relay/server/shard_core.h"
#include "relay/server/shared.h"
#include "wire/overloaded.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

struct Client {
  relay::Member as = relay::Member::kGuest;  // what it asked to be
  bool open = true;
  bool closing = false;
  bool bound = false;  // the shard answered its request: what it asked to be is settled
  bool whole = false;  // a program started again: its own frames come back too
  uint64_t lastIndex = 0;
  uint64_t seq = 0;
  relay::RoomCode code;  // the room it asked for
};

struct Script {
  relay::Millis now = 1'000'000;
  std::map<relay::PeerId, Client> clients;
  std::vector<relay::RoomCode> codes;
  std::vector<uint64_t> tokens;
  std::map<relay::RoomCode, uint64_t> logged;  // the highest log index sent out, by room
  relay::PeerId next = 1;

  void Sent(relay::PeerId peer, const relay::RelayFrame& frame) {
    auto it = clients.find(peer);
    if (it == clients.end() || !it->second.open) Fail("a frame to a connection that is not open");
    const std::vector<uint8_t> bytes = relay::Encode(frame);
    if (!relay::DecodeRelay(bytes.data(), bytes.size()).frame)
      Fail("the shard sent a frame no client can decode");
    Client& c = it->second;
    std::visit(wire::Overloaded{
                   [&](const relay::Opened& f) {
                     c.bound = true;
                     c.code = f.code;
                     codes.push_back(f.code);
                     tokens.push_back(f.token);
                   },
                   [&](const relay::Joined& f) {
                     c.bound = true;
                     tokens.push_back(f.token);
                   },
                   [&](const relay::Resumed&) { c.bound = true; },
                   [&](const relay::Data& f) {
                     if (f.from == c.as && !c.whole) Fail("a member got its own frame back");
                     if (f.seq == 0) return;
                     if (f.index <= c.lastIndex) Fail("a log entry sent twice or out of order");
                     c.lastIndex = f.index;
                     logged[c.code] = std::max(logged[c.code], f.index);
                   },
                   [](const auto&) {},
               },
               frame);
  }
};

relay::Member AsOf(uint8_t b) {
  return static_cast<relay::Member>(1 + b % 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  Script s;
  relay::Limits limits;
  relay::Shared shared(limits, 1, 0x1234, [](const std::string&) {});
  shared.ports[0] = relay::kDefaultPort;
  relay::Outbox outbox{[&s](relay::PeerId peer, const relay::RelayFrame& f) { s.Sent(peer, f); },
                       [&s](relay::PeerId peer) {
                         auto it = s.clients.find(peer);
                         if (it == s.clients.end() || !it->second.open)
                           Fail("closing a connection not open");
                         it->second.closing = true;
                       }};
  relay::ShardCore core(
      0, shared, [&s] { return s.now; }, outbox);

  auto pick = [&](uint8_t b) -> relay::PeerId {
    if (s.clients.empty()) return 0;
    auto it = s.clients.begin();
    std::advance(it, b % s.clients.size());
    return it->second.open ? it->first : 0;
  };
  // Every packet goes through here, raw or built, so a request among the raw bytes settles what
  // the connection asked to be just as a built one does.
  auto deliver = [&](relay::PeerId peer, const std::vector<uint8_t>& bytes) {
    Client& c = s.clients[peer];
    const auto d = relay::DecodeClient(bytes.data(), bytes.size());
    if (d.frame && !c.bound) {
      std::visit(wire::Overloaded{
                     [&](const relay::Open&) { c.as = relay::Member::kHost; },
                     [&](const relay::Join& f) {
                       c.as = f.as;
                       c.code = f.code;
                     },
                     [&](const relay::Resume& f) {
                       // An honest client got no more than the room has logged; what it
                       // claims beyond that is its own confusion, not the shard's fault.
                       c.as = f.as;
                       c.code = f.code;
                       c.whole = f.whole;
                       c.lastIndex = std::min(f.received, s.logged[f.code]);
                     },
                     [](const auto&) {},
                 },
                 *d.frame);
    }
    core.Received(peer, bytes.data(), bytes.size());
  };
  auto send = [&](relay::PeerId peer, const relay::ClientFrame& f) {
    deliver(peer, relay::Encode(f));
  };
  for (int steps = 0; in.size > 0 && steps < 2000; ++steps) {
    const uint8_t op = in.Next();
    const uint8_t arg = in.Next();
    const relay::PeerId peer = pick(arg);
    switch (op % 8) {
      case 0:  // a new connection from one of four addresses
        if (s.clients.size() < 64) {
          s.clients[s.next] = Client{};
          core.Connected(s.next++, "10.0.0." + std::to_string(arg % 4));
        }
        break;
      case 1: {  // raw bytes
        if (!peer) break;
        std::vector<uint8_t> bytes(in.Next() % 48);
        for (uint8_t& b : bytes) b = in.Next();
        deliver(peer, bytes);
        break;
      }
      case 2:  // a host's request
        if (peer) send(peer, relay::Open{});
        break;
      case 3:  // a join of a room the shard gave out
        if (peer && !s.codes.empty()) {
          const relay::Member as = arg & 1 ? relay::Member::kSpectator : relay::Member::kGuest;
          send(peer, relay::Join{relay::kRelayProtocol, s.codes[in.Next() % s.codes.size()], as});
        }
        break;
      case 4:  // a resume with a token the shard gave out (or a wrong one)
        if (peer && !s.codes.empty()) {
          relay::Resume r;
          r.code = s.codes[in.Next() % s.codes.size()];
          r.as = AsOf(in.Next());
          r.token = s.tokens.empty() ? 7 : s.tokens[in.Next() % s.tokens.size()];
          r.received = in.Next();
          r.whole = (arg & 0x80) != 0;  // as a program started again asks
          send(peer, r);
        }
        break;
      case 5:  // a game packet, a keep-alive now and then
        if (peer) {
          relay::Data d;
          d.seq = arg % 5 == 0 ? 0 : ++s.clients[peer].seq;
          d.payload.assign(in.Next() % 40, 0x42);
          send(peer, d);
        }
        break;
      case 6:  // leave, dismiss, or the link gone
        if (!peer) break;
        if (arg % 3 == 0) send(peer, relay::Leave{});
        if (arg % 3 == 1) send(peer, relay::Dismiss{});
        if (arg % 3 == 2) {
          s.clients[peer].open = false;
          core.Disconnected(peer);
        }
        break;
      case 7:  // time passes
        s.now += static_cast<relay::Millis>(arg) * 1000 + in.Next();
        core.Tick();
        break;
    }
    // What the shard closed is gone once its last frames have left, as ENet does it.
    for (auto& [id, c] : s.clients) {
      if (c.open && c.closing) {
        c.open = false;
        core.Disconnected(id);
      }
    }
    size_t open = 0;
    for (const auto& [id, c] : s.clients) open += c.open;
    if (core.Connections() != open) Fail("the shard counts other connections than are open");
  }
  return 0;
}
