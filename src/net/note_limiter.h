// NoteLimiter: says lines that a stranger can cause at will (drops, refusals) at most once a
// second, so that a flood of them does not flood the terminal too. The lines held back are
// counted: the next line said tells how many came before it, and Flush says the count on its own
// once a second has passed. The caller brings the clock, so the tests' virtual clock drives it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace net {

class NoteLimiter {
 public:
  static constexpr uint64_t kIntervalMs = 1000;

  // `held` completes "N …" for the count Flush says ("more connections refused").
  NoteLimiter(std::function<void(const std::string&)> say, std::string held);

  void Note(const std::string& line, uint64_t nowMs);
  // Says how many lines were held back, if any, once the interval has passed since the last.
  void Flush(uint64_t nowMs);
  // When Flush has a count to say; nothing while none is held back.
  std::optional<uint64_t> NextFlushMs() const {
    if (unsaid_ == 0) return std::nullopt;
    return said_ ? last_ + kIntervalMs : 0;
  }

 private:
  bool Due(uint64_t nowMs) const { return !said_ || nowMs - last_ >= kIntervalMs; }

  std::function<void(const std::string&)> say_;
  std::string held_;
  bool said_ = false;
  uint64_t last_ = 0;
  size_t unsaid_ = 0;
};

}  // namespace net
