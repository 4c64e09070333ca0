// The relay's frames: each one survives the trip through its encoding, and bytes a stranger
// could send decode to a refusal, never to a frame nor past the packet.
#include "relay/protocol/frames.h"

#include <gtest/gtest.h>

namespace relay {
namespace {

// Parse drops the dash, so this is the code K7R4MX that the hand-written joins further down spell
// out byte by byte.
const RoomCode kCode = *RoomCode::Parse("K7R-4MX");

// Each byte is its index times 7, modulo 256: index 37 gives 259, stored as 3. The pattern repeats
// only after 256 bytes, so a shifted or swapped byte shows up.
std::vector<uint8_t> Payload(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

// Frames compare by their encoding: equal bytes, equal frames.
template <typename Frame, typename Decode>
void ExpectRoundTrip(const Frame& frame, Decode decode) {
  const std::vector<uint8_t> bytes = Encode(frame);
  const auto decoded = decode(bytes.data(), bytes.size());
  // Stops here on a refusal, since the lines below dereference the frame. It leaves only this
  // helper, so the caller's loop still tries the remaining frames.
  ASSERT_TRUE(decoded.frame) << decoded.error;
  EXPECT_EQ(decoded.frame->index(), frame.index());
  EXPECT_EQ(Encode(*decoded.frame), bytes);
}

TEST(RelayFrames, EveryFrameRoundTrips) {
  // The values sit at the edges: an eight-byte number whose bytes all differ, which exposes a
  // wrong byte order, a Resume with its last field left out and one with it set, and payloads of
  // the largest size and of none.
  const std::vector<ClientFrame> client = {
      Open{},
      Join{kRelayProtocol, kCode, Member::kSpectator},
      Resume{kRelayProtocol, kCode, Member::kHost, 0xFEDCBA9876543210ull, 42},
      Resume{kRelayProtocol, kCode, Member::kGuest, 7, 0, true},
      Leave{},
      Dismiss{},
      Data{7, 0, Member::kHost, Payload(kMaxPayloadBytes)},
      Data{0, 0, Member::kHost, {}},
  };
  for (const ClientFrame& f : client) ExpectRoundTrip(f, DecodeClient);
  const std::vector<RelayFrame> relay = {
      Opened{kCode, 1, 2},
      Joined{3, 4},
      Resumed{5},
      Refused{Refusal::kTooManyTries, 60, 9},
      Presence{Member::kGuest, Presence::State::kAway, kMaxSpectators},
      Redirect{47812},
      Data{1, 2, Member::kGuest, Payload(3)},
  };
  for (const RelayFrame& f : relay) ExpectRoundTrip(f, DecodeRelay);
}

TEST(RelayFrames, EveryCutOfAFrameIsRefused) {
  const std::vector<std::vector<uint8_t>> frames = {
      Encode(ClientFrame{Resume{kRelayProtocol, kCode, Member::kGuest, 1, 2}}),
      Encode(ClientFrame{Join{kRelayProtocol, kCode, Member::kGuest}}),
  };
  for (const std::vector<uint8_t>& bytes : frames) {
    // Stops one short of the full size, so every proper prefix is tried, the empty one included.
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(DecodeClient(bytes.data(), n).frame) << "cut at " << n;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(2);
    EXPECT_FALSE(DecodeClient(longer.data(), longer.size()).frame);
    longer.push_back(0);
    // With two extra bytes both frame types must name the same reason, while after the first one
    // only the refusal itself is checked.
    EXPECT_EQ(DecodeClient(longer.data(), longer.size()).error, "bytes left over after the frame");
  }
}

TEST(RelayFrames, RefusesWhatNoHonestPeerSends) {
  // Writes a join by hand, because a RoomCode made by Parse could not hold a lower-case or
  // misreadable code: type 2, the protocol with its low byte first, six code characters, then the
  // member.
  auto join = [](uint8_t member, const char* code) {
    std::vector<uint8_t> b = {2, kRelayProtocol & 0xFF, kRelayProtocol >> 8};
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<uint8_t>(code[i]));
    b.push_back(member);
    return b;
  };
  // A Data frame has no length field, so whatever follows its header is payload. Growing an empty
  // one by the limit plus one gives a payload a single byte too long.
  std::vector<uint8_t> oversized = Encode(ClientFrame{Data{1, 0, Member::kHost, {}}});
  oversized.resize(oversized.size() + kMaxPayloadBytes + 1);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"a join as the host", join(1, "K7R4MX"), "unknown member 1"},
      {"a join as nobody", join(9, "K7R4MX"), "unknown member 9"},
      {"a code in lower case", join(2, "k7r4mx"), "room code not in canonical form"},
      {"a code with a misreadable character", join(2, "K7R4M0"), "room code not in canonical form"},
      {"a relay's frame sent to the relay", Encode(RelayFrame{Redirect{5}}),
       "frame of unknown type 134"},
      {"an oversized payload", oversized, nullptr},
      {"nothing", {}, "empty frame"},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeClient(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(decoded.frame) << c.what;
    // A null error means that only the refusal matters, not its wording.
    if (c.error) {
      EXPECT_EQ(decoded.error, c.error) << c.what;
    }
  }
  // Type 0x87, two eight-byte numbers that are both 1 with the low byte first, then member 3, the
  // one byte that gets this frame refused.
  const std::vector<uint8_t> spectatorData = {0x87, 1, 0, 0, 0, 0, 0, 0, 0,
                                              1,    0, 0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(DecodeRelay(spectatorData.data(), spectatorData.size()).error, "unknown member 3");
}

}  // namespace
}  // namespace relay
