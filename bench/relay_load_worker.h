// One thread of the relay load generator: an ENet client host (bound to an address of its own
// on 127/8, so the relay's per-address limits see several senders) carrying a share of the
// matches' hosts and guests. Each opens or joins its room (following redirects), plays its
// side of the script, answers the guest's proposals as the game's host does, sends a keep-alive
// after a while of sending nothing else (as the game's link to a relay does, and with its ENet
// ping interval), and checks what arrives: the other side's stored frames, each once, in order,
// with headers that match the payload. Threads meet only in RunControl's atomics and in the
// room codes a match's host hands to its guest.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "relay/protocol/room_code.h"
#include "relay_load_script.h"
#include "relay_load_stats.h"

namespace relay_load {

// What every worker reads, set by the run: the relay, the limits, and the phases.
struct RunControl {
  std::string relayAddress = "127.0.0.1";
  uint16_t basePort = 0;
  const Script* script = nullptr;
  uint64_t maxSteps = 0;            // a side's scheduled packets, then it stops (the count limit)
  int64_t openIntervalUs = 500;     // between a worker's successive room opens
  int64_t keepAliveUs = 2'000'000;  // a side silent this long sends a keep-alive
  uint32_t pingMs = 2500;           // ENet's ping interval on every side's link
  std::atomic<int64_t> windowStartUs{INT64_MAX};  // latency and bytes counted in between
  std::atomic<int64_t> windowEndUs{INT64_MAX};
  std::atomic<bool> stopSending{false};
  std::atomic<bool> leave{false};
  std::atomic<bool> quit{false};
  std::atomic<uint64_t> playing{0};  // matches whose host saw its guest join
  std::atomic<uint64_t> failed{0};   // sides refused, or whose link failed before they played
};

class Worker {
 public:
  Worker(int index, RunControl& run);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Before Start: the sides this worker plays. A host tells `guestWorker` the room's code.
  void AddHost(uint64_t match, Worker* guestWorker, size_t guestSlot);
  size_t AddGuest(uint64_t match);  // its slot, for the host's worker
  bool Start(std::string& error);   // binds the ENet host
  void Run();                       // the thread's body, until RunControl::quit

  // From the host's worker: the room to join.
  void Deliver(size_t guestSlot, const relay::RoomCode& code);

  const Tally& Result() const { return tally_; }
  // Published every turn of the loop, for the run's wait for the last frames in flight.
  std::atomic<uint64_t> publishedSent{0};
  std::atomic<uint64_t> publishedReceived{0};

 private:
  enum class State { kIdle, kConnecting, kAsking, kWaiting, kPlaying, kFailed };
  struct Side {
    uint64_t match = 0;
    bool host = true;
    State state = State::kIdle;
    ENetPeer* peer = nullptr;
    uint16_t port = 0;
    int redirects = 0;
    relay::RoomCode code;
    Worker* guestWorker = nullptr;
    size_t guestSlot = 0;
    int64_t startUs = 0;
    uint64_t steps = 0;      // scheduled packets sent
    uint64_t sentSeq = 0;    // stored frames sent
    uint64_t expected = 1;   // the other side's next stored frame
    uint64_t lastIndex = 0;  // the relay's log index of the last one
    int64_t lastSentUs = 0;  // anything, keep-alives too
  };
  enum class Due { kStep, kHeartbeat };
  struct Timer {
    int64_t atUs;
    size_t side;
    Due what;
    bool operator>(const Timer& o) const { return atUs > o.atUs; }
  };

  void Connect(size_t s);
  void Ask(size_t s);
  void OnReceive(size_t s, const uint8_t* data, size_t size);
  void OnData(size_t s, uint64_t seq, uint64_t index, bool fromHost,
              const std::vector<uint8_t>& payload);
  void StartPlaying(size_t s);
  void SendStored(size_t s, GamePacket type);
  void SendFrame(Side& side, const std::vector<uint8_t>& frame);
  void Fail(size_t s);
  void RunTimers(int64_t now);
  void Schedule(size_t s);
  void Leave();
  void SnapshotBytes(int64_t now);

  int index_;
  RunControl& run_;
  ENetHost* host_ = nullptr;
  std::vector<Side> sides_;
  std::vector<size_t> toOpen_;  // hosts not yet connected, in order
  size_t opened_ = 0;
  int64_t nextOpenUs_ = 0;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
  std::mutex inboxMutex_;
  std::vector<std::pair<size_t, relay::RoomCode>> inbox_;
  bool windowOpen_ = false, windowClosed_ = false, left_ = false;
  bool flush_ = false;
  Tally tally_;
};

}  // namespace relay_load
