// Room codes: how two players (and their spectators) name the room they meet in on a relay.
// Six characters from an alphabet that cannot be misread aloud or on paper (no 0/O, no 1/I/L),
// Latin capitals and digits only, so they can be typed on any keyboard layout. Shown as two
// groups of three ("K7R-4MX"); accepted in either case, with or without the dash.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace relay {

inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr size_t kCodeLength = 6;

// A code in its canonical form: six characters of the alphabet, no dash.
class RoomCode {
 public:
  RoomCode() = default;
  // From six alphabet indices, each taken modulo the alphabet's size.
  static RoomCode FromIndices(const std::array<uint32_t, kCodeLength>& indices);
  // From what a person typed: "k7r-4mx", "K7R4MX", " K7R-4MX " are the same code. Empty for
  // anything else (a misreadable character, a wrong length, a dash elsewhere).
  static std::optional<RoomCode> Parse(std::string_view typed);

  const std::string& Canonical() const { return text_; }  // "K7R4MX"
  std::string Display() const;                            // "K7R-4MX"
  bool Empty() const { return text_.empty(); }
  bool operator==(const RoomCode&) const = default;
  // By hand: an older libc++ (the web build's) has no three-way comparison of strings.
  bool operator<(const RoomCode& other) const { return text_ < other.text_; }

 private:
  std::string text_;
};

// How many different codes there are: the space a guesser must cover.
inline constexpr uint64_t kCodeSpace = 887503681;  // 31^6

}  // namespace relay
