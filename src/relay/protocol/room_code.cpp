/*
 * Makes a RoomCode from indices or from typed text; either way its text comes only from
 * kCodeAlphabet, in capitals and without the dash, which Display puts back.
 */
#include "relay/protocol/room_code.h"

namespace relay {

static_assert(kCodeAlphabet.size() == 31);
static_assert(kCodeSpace == 31ull * 31 * 31 * 31 * 31 * 31);

RoomCode RoomCode::FromIndices(const std::array<uint32_t, kCodeLength>& indices) {
  RoomCode code;
  for (const uint32_t i : indices) code.text_ += kCodeAlphabet[i % kCodeAlphabet.size()];
  return code;
}

std::optional<RoomCode> RoomCode::Parse(std::string_view typed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  // "K7R-4MX" is seven characters with the dash at index 3; without it six are left, so Parse
  // calls itself only once.
  if (typed.size() == kCodeLength + 1) {
    if (typed[3] != '-') return std::nullopt;
    std::string joined(typed.substr(0, 3));
    joined += typed.substr(4);
    return Parse(joined);
  }
  if (typed.size() != kCodeLength) return std::nullopt;
  RoomCode code;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    code.text_ += c;
  }
  return code;
}

std::string RoomCode::Display() const {
  // A default-made code is empty and comes back as it is.
  if (text_.size() != kCodeLength) return text_;
  return text_.substr(0, 3) + "-" + text_.substr(3);
}

}  // namespace relay
