// What the relay load generator measures on the receiving side of a match, and the clock it
// measures with. Each worker thread keeps its own tally; the run adds them up at the end, so no
// figure is shared between threads while the matches play.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace relay_load {

// Microseconds on the steady clock since the program started: the send time a payload carries
// and the receive time it is compared with, on one clock for every thread.
inline int64_t NowUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Forward latencies in 10 µs buckets up to 1 s; anything slower lands in the last bucket.
class LatencyHistogram {
 public:
  static constexpr int64_t kBucketUs = 10;
  LatencyHistogram() : buckets_(100'000, 0) {}

  void Add(int64_t us) {
    const size_t i = static_cast<size_t>(std::clamp<int64_t>(us / kBucketUs, 0, Size() - 1));
    ++buckets_[i];
    ++count_;
    maxUs_ = std::max(maxUs_, us);
  }
  void Merge(const LatencyHistogram& other) {
    for (size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
    count_ += other.count_;
    maxUs_ = std::max(maxUs_, other.maxUs_);
  }
  // The upper edge of the bucket holding the q-th quantile (0 < q <= 1), in µs.
  int64_t QuantileUs(double q) const {
    if (count_ == 0) return 0;
    const auto rank = static_cast<uint64_t>(q * static_cast<double>(count_ - 1)) + 1;
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
      seen += buckets_[i];
      if (seen >= rank) return static_cast<int64_t>(i + 1) * kBucketUs;
    }
    return maxUs_;
  }
  uint64_t Count() const { return count_; }
  int64_t MaxUs() const { return maxUs_; }

 private:
  int64_t Size() const { return static_cast<int64_t>(buckets_.size()); }
  std::vector<uint64_t> buckets_;
  uint64_t count_ = 0;
  int64_t maxUs_ = 0;
};

// A worker's tally. Stored frames are the game's packets with seq > 0; each carries the
// sender's count of them, which the receiver expects to grow by exactly one.
struct Tally {
  LatencyHistogram latency;  // stored frames sent inside the measured window
  uint64_t storedSent = 0;
  uint64_t storedReceived = 0;  // in order, each once
  uint64_t reordered = 0;       // arrived after a later one of the same sender
  uint64_t skipped = 0;         // sequence numbers jumped over on arrival (until they come late)
  uint64_t badFrames = 0;       // a relay frame that does not decode, or a Data whose header lies
  uint64_t heartbeatsSent = 0;
  uint64_t heartbeatsReceived = 0;
  uint64_t unexpectedPresence = 0;        // away, back or gone while the match played
  uint64_t dropped = 0;                   // a link the relay closed before the match ended
  std::array<uint64_t, 4> failedWhile{};  // sides that never played: connecting, asking, waiting
  std::array<uint64_t, 16> refusals{};    // by relay::Refusal
  uint64_t bytesSent = 0;  // UDP payload bytes of the worker's ENet host inside the window
  uint64_t bytesReceived = 0;
  uint64_t datagramsSent = 0;
  uint64_t datagramsReceived = 0;

  void Merge(const Tally& o) {
    latency.Merge(o.latency);
    storedSent += o.storedSent;
    storedReceived += o.storedReceived;
    reordered += o.reordered;
    skipped += o.skipped;
    badFrames += o.badFrames;
    heartbeatsSent += o.heartbeatsSent;
    heartbeatsReceived += o.heartbeatsReceived;
    unexpectedPresence += o.unexpectedPresence;
    dropped += o.dropped;
    for (size_t i = 0; i < refusals.size(); ++i) refusals[i] += o.refusals[i];
    for (size_t i = 0; i < failedWhile.size(); ++i) failedWhile[i] += o.failedWhile[i];
    bytesSent += o.bytesSent;
    bytesReceived += o.bytesReceived;
    datagramsSent += o.datagramsSent;
    datagramsReceived += o.datagramsReceived;
  }
};

}  // namespace relay_load
