/*
 * Runs the listener and its sessions on one io_context thread, turning what the sessions report
 * through their hooks into events for the shards' inboxes. The calls shards make in answer are
 * posted to that same thread, so the tables below need no lock. Sessions are kept alive by their
 * own pending handlers; the member table holds weak pointers. A redirect is first noted on the
 * session, and carried out when the next Close for that peer arrives. Bind must succeed before
 * Start.
 */
#include "relay/server/ws_port.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <map>
#include <thread>
#include <unordered_map>

#include "relay/server/ws_session.h"

namespace relay {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// A connection that redirects more often than this is not following one room.
constexpr int kMaxMoves = 2;
// Connections being answered 429 or 503 at once; past this they are closed unanswered.
constexpr size_t kMaxAnswering = 64;

}  // namespace

struct WsPort::Impl {
  Impl(Shared& shared, std::vector<StreamInbox*> inboxes)
      : shared(shared), inboxes(std::move(inboxes)) {}

  void Accept();
  void Admit(tcp::socket socket);
  void Move(WsSession& s);
  // Null once the id has left, so calls posted late for an ended or moved member come to nothing.
  std::shared_ptr<WsSession> Find(PeerId peer) {
    auto it = members.find(peer);
    return it == members.end() ? nullptr : it->second.lock();
  }
  // Every join takes a fresh id, also when a session moves: whatever the former shard still sends
  // to the old id can no longer reach the member. The shard hears kConnected before any frame
  // under that id.
  void Join(WsSession& s, int shard) {
    s.shard = shard;
    s.peer = kStreamPeer | next++;
    members[s.peer] = s.weak_from_this();
    inboxes[static_cast<size_t>(shard)]->Push(
        {StreamEvent::Kind::kConnected, s.peer, s.Address(), {}});
  }
  // Uses the session's current shard and id, so a move must call this before Join overwrites both.
  void Leave(WsSession& s) {
    inboxes[static_cast<size_t>(s.shard)]->Push({StreamEvent::Kind::kDisconnected, s.peer, {}, {}});
    members.erase(s.peer);
  }

  Shared& shared;
  const std::vector<StreamInbox*> inboxes;
  WsSession::Hooks hooks;
  // Only the port's thread touches what follows.
  std::unordered_map<PeerId, std::weak_ptr<WsSession>> members;
  // Open sockets by address; an entry goes when its count falls to 0, so the map does not grow
  // with every address ever seen.
  std::map<std::string, uint32_t> perAddress;
  size_t open = 0;
  // Sockets admitted only to be refused over HTTP; `open` counts them too.
  size_t answering = 0;
  PeerId next = 1;
  // Destroyed before the above: its handlers hold the sessions.
  asio::io_context io{1};
  // Keeps run() from returning while no handler is pending; stop() ends it all the same.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  std::thread thread;
};

WsPort::WsPort(Shared& shared, std::vector<StreamInbox*> inboxes)
    : impl_(std::make_unique<Impl>(shared, std::move(inboxes))) {
  Impl& impl = *impl_;
  impl.hooks.upgraded = [&impl](WsSession& s) { impl.Join(s, 0); };
  impl.hooks.message = [&impl](WsSession& s, std::vector<uint8_t> frame) {
    // The first frame is copied for a possible move, before the original is moved into the event.
    if (!s.request) s.request = frame;
    impl.inboxes[static_cast<size_t>(s.shard)]->Push(
        {StreamEvent::Kind::kReceived, s.peer, {}, std::move(frame)});
  };
  impl.hooks.refused = [&impl](WsSession&) { impl.shared.stats.Refused(Refusal::kMalformed); };
  impl.hooks.ended = [&impl](WsSession& s) {
    // Join always sets a nonzero id, so 0 means no shard ever heard of this connection.
    if (s.peer != 0) impl.Leave(s);
    if (s.HttpRefusal() != 0) --impl.answering;
    if (auto it = impl.perAddress.find(s.Address()); it != impl.perAddress.end())
      if (--it->second == 0) impl.perAddress.erase(it);
    --impl.open;
  };
}

WsPort::~WsPort() {
  // stop() abandons what is pending instead of waiting for it; the join then ensures that no
  // handler is running when Impl is destroyed.
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool WsPort::Bind(const std::string& bind, uint16_t port, std::string& error) {
  boost::system::error_code ec;
  asio::ip::address_v4 address = asio::ip::address_v4::any();
  if (!bind.empty()) address = asio::ip::make_address_v4(bind, ec);
  if (ec) {
    error = "not an IPv4 address: " + bind;
    return false;
  }
  tcp::acceptor& acceptor = impl_->acceptor;
  const tcp::endpoint endpoint(address, port);
  // Each step runs only if those before it succeeded, so `ec` keeps the first failure.
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot open TCP port " + std::to_string(port) + (bind.empty() ? "" : " on " + bind) +
            " (taken?)";
    return false;
  }
  // Asked of the socket, since for port 0 the system has chosen the number.
  port_ = acceptor.local_endpoint(ec).port();
  return true;
}

void WsPort::Start() {
  // The first accept is set up before the thread exists, so the acceptor is never touched by two
  // threads at once.
  impl_->Accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

void WsPort::Impl::Accept() {
  acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      Admit(std::move(socket));
      return Accept();
    }
    // Out of file descriptors, most likely: try again in a moment rather than spin.
    retry.expires_after(std::chrono::milliseconds(100));
    retry.async_wait([this](boost::system::error_code e) {
      if (!e) Accept();
    });
  });
}

void WsPort::Impl::Admit(tcp::socket socket) {
  boost::system::error_code ec;
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  if (ec) return;
  const std::string address = remote.address().to_string();
  const Limits& l = shared.limits;
  // With 500 peers a shard and 4 shards, 503 begins at 2000 + 64 = 2064 open sockets, those being
  // refused included. Where both limits are hit, 503 replaces 429.
  const size_t peers = size_t{l.peersPerShard} * inboxes.size();
  unsigned refusal = 0;
  if (perAddress[address] >= l.socketsPerAddress) refusal = 429;
  if (open >= peers + kMaxAnswering) refusal = 503;
  if (refusal != 0 && answering >= kMaxAnswering) {
    // The lookup above created an entry of 0 for a new address; it must not stay behind.
    if (perAddress[address] == 0) perAddress.erase(address);
    return;  // the socket closes unanswered
  }
  ++perAddress[address];
  ++open;
  if (refusal != 0) ++answering;
  // Start hands shared pointers to the pending handlers, which keep the session alive once this
  // temporary one is gone.
  std::make_shared<WsSession>(std::move(socket), address, l, refusal, hooks)->Start();
}

void WsPort::Impl::Move(WsSession& s) {
  int target = -1;
  for (size_t i = 0; i < shared.ports.size(); ++i)
    if (shared.ports[i] == *s.moveTo) target = static_cast<int>(i);
  // Cleared so that the next Close is not taken for another move.
  s.moveTo.reset();
  if (target < 0) return s.Close(boost::beast::websocket::close_code::internal_error, "no shard");
  Leave(s);
  Join(s, target);
  ++s.moves;
  // Follows the kConnected that Join pushed, so the new shard knows the peer before its request
  // arrives. The request is copied, as a second move may need it again.
  inboxes[static_cast<size_t>(target)]->Push(
      {StreamEvent::Kind::kReceived, s.peer, {}, *s.request});
}

void WsPort::Send(PeerId peer, std::vector<uint8_t> frame) {
  asio::post(impl_->io, [this, peer, frame = std::move(frame)]() mutable {
    if (auto s = impl_->Find(peer)) s->Send(std::move(frame));
  });
}

void WsPort::Redirect(PeerId peer, uint16_t shardPort) {
  asio::post(impl_->io, [this, peer, shardPort] {
    if (auto s = impl_->Find(peer)) s->moveTo = shardPort;
  });
}

void WsPort::Close(PeerId peer) {
  asio::post(impl_->io, [this, peer] {
    auto s = impl_->Find(peer);
    if (!s) return;
    // Moves 0 and 1 may each be followed by another; with 2 already made, a further redirect ends
    // in a plain close. A session that has sent no frame has no request to hand over and is closed
    // as well.
    if (s->moveTo && s->request && s->moves < kMaxMoves) return impl_->Move(*s);
    s->Close(boost::beast::websocket::close_code::normal, "closed by the relay");
  });
}

}  // namespace relay
