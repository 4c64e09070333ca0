// A relay in miniature for the relay transport's tests: one room on a loopback ENet listener,
// on a thread of its own, speaking the relay's frames as the real one does for a host and a
// guest (open, join, data kept in the room's log, away and back, resume, a program started
// again resuming with the whole room, dismiss, leave). A
// test can drop a member's link, have the next request refused or every request redirected,
// or restart it (a new instance that knows no room). No spectators, no limits.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/enet/enet_transport.h"
#include "relay/protocol/frames.h"

namespace net {

class FakeRelay {
 public:
  static inline const relay::RoomCode kCode = *relay::RoomCode::Parse("K7R-4MX");

  FakeRelay() {
    std::string error;
    listener_ = EnetTransport::Listen("127.0.0.1", 0, {}, error);
    if (listener_) thread_ = std::thread([this] { Run(); });
  }
  ~FakeRelay() { Stop(); }

  uint16_t Port() const { return listener_ ? listener_->Port() : 0; }
  // Ends the relay: nothing answers on its port any more.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    listener_.reset();
  }
  // The member's link ends (the member sees its connection close); its place is kept.
  void DropLink(relay::Member who) {
    std::lock_guard lock(mutex_);
    auto it = members_.find(who);
    if (it == members_.end() || !it->second.peer) return;
    listener_->Close(it->second.peer);
    Away(who);
  }
  void RefuseNext(relay::Refused refused) {
    std::lock_guard lock(mutex_);
    refuseNext_ = refused;
  }
  // Every request from now on is sent to `port`, as a relay's first shard sends it to another.
  void RedirectTo(uint16_t port) {
    std::lock_guard lock(mutex_);
    redirect_ = port;
  }
  // A new process: every link closed, no room known.
  void Restart() {
    std::lock_guard lock(mutex_);
    for (auto& [who, m] : members_) {
      if (m.peer) listener_->Close(m.peer);
    }
    members_.clear();
    log_.clear();
    ++instance_;
  }
  size_t Stored() {
    std::lock_guard lock(mutex_);
    return log_.size();
  }
  // How many stored frames the relay has from `who` in its place now.
  uint64_t StoredFrom(relay::Member who) {
    std::lock_guard lock(mutex_);
    auto it = members_.find(who);
    return it == members_.end() ? 0 : it->second.held;
  }
  size_t Resumes() {
    std::lock_guard lock(mutex_);
    return resumes_;
  }

 private:
  struct Place {
    PeerId peer = 0;  // 0 while away
    uint64_t token = 0;
    uint64_t held = 0;  // its stored frames
  };
  struct Entry {
    relay::Member from;
    uint64_t seq;
    std::vector<uint8_t> payload;
  };

  static relay::Member Other(relay::Member who) {
    return who == relay::Member::kHost ? relay::Member::kGuest : relay::Member::kHost;
  }
  void To(relay::Member who, const relay::RelayFrame& frame) {
    auto it = members_.find(who);
    if (it != members_.end() && it->second.peer) listener_->Send(it->second.peer, Encode(frame));
  }
  void Tell(relay::Member who, relay::Presence::State state) {
    To(Other(who), relay::Presence{who, state, 0});
  }
  void Away(relay::Member who) {
    members_[who].peer = 0;
    Tell(who, relay::Presence::State::kAway);
  }
  void Refuse(PeerId peer, relay::Refusal why) {
    listener_->Send(peer, Encode(relay::RelayFrame(relay::Refused{why, 0, instance_})));
    listener_->Close(peer);
  }
  std::optional<relay::Member> MemberAt(PeerId peer) const {
    for (const auto& [who, m] : members_) {
      if (m.peer == peer) return who;
    }
    return std::nullopt;
  }

  void Run() {
    while (!stop_) {
      TransportEvent ev;
      if (!listener_->Next(ev, 10)) continue;
      std::lock_guard lock(mutex_);
      if (ev.kind == TransportEvent::Kind::kDisconnected) {
        if (const auto who = MemberAt(ev.peer)) Away(*who);
        continue;
      }
      if (ev.kind != TransportEvent::Kind::kReceived) continue;
      auto d = relay::DecodeClient(ev.data.data(), ev.data.size());
      if (!d.frame) {
        Refuse(ev.peer, relay::Refusal::kMalformed);
        continue;
      }
      const auto who = MemberAt(ev.peer);
      if (!who) {
        Request(ev.peer, *d.frame);
      } else if (const auto* data = std::get_if<relay::Data>(&*d.frame)) {
        if (data->seq == 0) {
          To(Other(*who), relay::Data{0, 0, *who, data->payload});
          continue;
        }
        // Numbered as the real relay numbers them: one sent again is dropped, a gap refused.
        uint64_t& held = members_[*who].held;
        if (data->seq <= held) continue;
        if (data->seq != held + 1) {
          Refuse(ev.peer, relay::Refusal::kMalformed);
          continue;
        }
        ++held;
        log_.push_back({*who, data->seq, data->payload});
        To(Other(*who), relay::Data{data->seq, log_.size(), *who, data->payload});
      } else if (std::holds_alternative<relay::Dismiss>(*d.frame) && *who == relay::Member::kHost) {
        if (auto g = members_.find(relay::Member::kGuest); g != members_.end()) {
          if (g->second.peer) Refuse(g->second.peer, relay::Refusal::kClosed);
          members_.erase(g);
        }
      } else if (std::holds_alternative<relay::Leave>(*d.frame)) {
        Tell(*who, relay::Presence::State::kGone);
        members_.erase(*who);
        listener_->Close(ev.peer);
      }
    }
  }

  // A first frame on a new connection.
  void Request(PeerId peer, const relay::ClientFrame& frame) {
    if (redirect_) {
      listener_->Send(peer, Encode(relay::RelayFrame(relay::Redirect{redirect_})));
      return;
    }
    if (refuseNext_) {
      listener_->Send(peer, Encode(relay::RelayFrame(*refuseNext_)));
      listener_->Close(peer);
      refuseNext_.reset();
      return;
    }
    const uint64_t token = 1000 + peer;
    if (std::holds_alternative<relay::Open>(frame)) {
      members_[relay::Member::kHost] = {peer, token};
      listener_->Send(peer, Encode(relay::RelayFrame(relay::Opened{kCode, token, instance_})));
    } else if (const auto* join = std::get_if<relay::Join>(&frame)) {
      if (!members_.count(relay::Member::kHost) || !(join->code == kCode)) {
        Refuse(peer, relay::Refusal::kNoRoom);
      } else if (members_.count(relay::Member::kGuest)) {
        Refuse(peer, relay::Refusal::kRoomFull);
      } else {
        members_[relay::Member::kGuest] = {peer, token};
        listener_->Send(peer, Encode(relay::RelayFrame(relay::Joined{token, instance_})));
        Tell(relay::Member::kGuest, relay::Presence::State::kJoined);
      }
    } else if (const auto* resume = std::get_if<relay::Resume>(&frame)) {
      auto it = members_.find(resume->as);
      if (it == members_.end()) {
        Refuse(peer, relay::Refusal::kNoRoom);
        return;
      }
      if (it->second.token != resume->token) {
        Refuse(peer, relay::Refusal::kBadToken);
        return;
      }
      it->second.peer = peer;
      ++resumes_;
      listener_->Send(peer, Encode(relay::RelayFrame(relay::Resumed{it->second.held})));
      for (uint64_t i = resume->received; i < log_.size(); ++i) {
        if (resume->whole || log_[i].from != resume->as)
          To(resume->as, relay::Data{log_[i].seq, i + 1, log_[i].from, log_[i].payload});
      }
      Tell(resume->as, relay::Presence::State::kBack);
    } else {
      Refuse(peer, relay::Refusal::kMalformed);
    }
  }

  std::unique_ptr<EnetTransport> listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // between the relay's thread and the test's controls
  std::map<relay::Member, Place> members_;
  std::vector<Entry> log_;
  std::optional<relay::Refused> refuseNext_;
  uint64_t instance_ = 1;
  size_t resumes_ = 0;
  uint16_t redirect_ = 0;
};

}  // namespace net
