// What the WebSocket port hands one shard: connections, frames and disconnections of its
// members, queued from the port's thread and taken by the shard's own thread, which alone may
// touch its ShardCore. An eventfd wakes the shard's loop when something is queued. The shard
// answers through StreamLinks (relay/server/stream_links.h).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "relay/server/room.h"

namespace relay {

struct StreamEvent {
  enum class Kind : uint8_t { kConnected, kReceived, kDisconnected };
  Kind kind = Kind::kReceived;
  PeerId peer = 0;
  std::string address;         // kConnected: the IP, no port
  std::vector<uint8_t> bytes;  // kReceived: one relay frame
};

class StreamInbox {
 public:
  StreamInbox();  // aborts when the kernel gives no eventfd: the relay cannot run without it
  ~StreamInbox();
  StreamInbox(const StreamInbox&) = delete;
  StreamInbox& operator=(const StreamInbox&) = delete;

  void Push(StreamEvent event);       // any thread
  std::vector<StreamEvent> Take();    // the shard's thread: everything queued, oldest first
  int WakeFd() const { return fd_; }  // readable while events wait; for poll()

 private:
  std::mutex mutex_;
  std::vector<StreamEvent> events_;
  int fd_ = -1;
};

}  // namespace relay
