// Fnv1a: the 64-bit FNV-1a hash, the one short fingerprint the game takes of a picture (the
// replay's "frame") and of a text (the match state two network players compare). Fed byte by
// byte; a 32-bit value goes in as its four bytes, lowest first. Recorded replays keep these
// values, so neither the steps nor a caller's start may change.
#pragma once

#include <cstdint>
#include <string_view>

namespace raster {

class Fnv1a {
 public:
  static constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ull;

  Fnv1a() = default;
  // The same steps from another start (the picture hash has its own; see PixelHash).
  explicit Fnv1a(uint64_t start) : hash_(start) {}

  void Byte(uint8_t b) { hash_ = (hash_ ^ b) * kPrime; }
  void Bytes(std::string_view bytes) {
    for (unsigned char c : bytes) Byte(c);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  uint64_t Value() const { return hash_; }

 private:
  static constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t hash_ = kOffsetBasis;
};

}  // namespace raster
