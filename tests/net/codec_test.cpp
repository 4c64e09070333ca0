// The wire format: every message survives a round trip, and every way a packet can be wrong is
// refused with a reason rather than read past its end or taken half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/codec.h"

namespace net {
namespace {

// Takes ints so that text bytes and values above 127 can stand in one list: 'a' and 0xD0 each
// become one byte, while a braced list of uint8_t or of char would reject some of them as
// narrowing.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// An empty vector arrives here as size 0 with a pointer that may be null, so the "nothing" case
// also holds Decode to checking the size before it reads a byte.
Decoded DecodeBytes(const std::vector<uint8_t>& bytes) {
  return Decode(bytes.data(), bytes.size());
}

TEST(Codec, EveryMessageSurvivesTheRoundTrip) {
  const Versions v{"1.0.0", kProtocolVersion, 1, "ru"};
  const std::vector<WireMessage> messages = {
      Hello{v},
      Welcome{v},
      Refuse{"another player is already in this game"},
      Ready{},
      Names{1, "Вася"},
      Names{2, ""},
      Proposal{123456789012ULL, {Message::Kind::kChar, 'w'}},
      StreamEvent{0, true, {Message::Kind::kKeyUp, 32}},
      StreamEvent{~0ULL, false, {Message::Kind::kCommand, 57600}},
      TurnCheck{7, 300, 0x71c630c5cdc4fc09ULL, 0x8000000000000001ULL},
      Heartbeat{},
  };
  for (const WireMessage& m : messages) {
    SCOPED_TRACE(m.index());
    const std::vector<uint8_t> bytes = Encode(m);
    ASSERT_LE(bytes.size(), kMaxPacketBytes);
    const Decoded d = DecodeBytes(bytes);
    // The asserts come before the dereference below: a packet that fails to decode ends the test
    // with its reason, instead of reading an empty optional.
    ASSERT_TRUE(d.message) << d.error;
    ASSERT_EQ(d.message->index(), m.index());
    // Encoding is canonical: what was decoded encodes to the same bytes.
    EXPECT_EQ(Encode(*d.message), bytes);
  }
  // Comparing bytes alone would miss a field lost on both ways, since the shortened message would
  // still encode to itself. Here the decoded fields are compared with what went in.
  const Decoded names = DecodeBytes(Encode(Names{3, "Петя ж"}));
  EXPECT_EQ(std::get<Names>(*names.message).name, "Петя ж");
  EXPECT_EQ(std::get<Names>(*names.message).round, 3u);
}

TEST(Codec, RefusesBrokenPackets) {
  const std::vector<uint8_t> proposal = Encode(Proposal{5, {Message::Kind::kChar, 'a'}});
  std::vector<uint8_t> longer = proposal;
  longer.push_back(0);
  std::vector<uint8_t> paint = proposal;
  paint[9] = static_cast<uint8_t>(Message::Kind::kPaint);  // kind byte after type and basis
  // One byte over the limit, and the reason expected is the size itself, not anything in the
  // contents.
  std::vector<uint8_t> oversized(kMaxPacketBytes + 1, 4);
  // Type 5, a round of 1 in four bytes with the low byte first, then a two-byte length, also low
  // byte first. The length is true to the text that follows, so the name's limit is what must
  // refuse the packet, not a missing byte.
  std::vector<uint8_t> longName = Bytes({5, 1, 0, 0, 0});
  longName.push_back((kMaxNameBytes + 1) & 0xFF);
  longName.push_back((kMaxNameBytes + 1) >> 8);
  longName.resize(longName.size() + kMaxNameBytes + 1, 'a');

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"nothing", {}, "empty"},
      {"unknown type", Bytes({0}), "unknown type"},
      {"type past the last", Bytes({10}), "unknown type"},
      {"bytes after a heartbeat", Bytes({9, 0}), "left over"},
      {"proposal cut in its basis", std::vector<uint8_t>(proposal.begin(), proposal.begin() + 5),
       "cut short"},
      {"proposal cut in its code", std::vector<uint8_t>(proposal.begin(), proposal.end() - 1),
       "cut short"},
      {"proposal with a byte too many", longer, "left over"},
      {"a paint as input", paint, "unknown kind"},
      {"packet over the limit", oversized, "more than"},
      {"name length past the packet", Bytes({5, 1, 0, 0, 0, 9, 0, 'a'}), "cut short"},
      {"name over its limit", longName, "longer than"},
      {"name with a newline", Bytes({5, 1, 0, 0, 0, 2, 0, 'a', '\n'}), "not clean"},
      {"name with a broken character", Bytes({5, 1, 0, 0, 0, 2, 0, 'a', 0xD0}), "not clean"},
      {"name with an escape", Bytes({5, 1, 0, 0, 0, 1, 0, 0x1B}), "not clean"},
      {"stream event of unknown origin", Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 'a', 0, 0, 0}),
       "origin"},
      {"program version too long",
       [] {
         // The text length is 40, low byte first, then come 40 digits, eight bytes for the two
         // version numbers and a two-byte language: 55 bytes in all. Everything after the long
         // text is present, so the answer must be its length and not "cut short".
         std::vector<uint8_t> b = Bytes({1, 40, 0});
         b.resize(b.size() + 40, '1');
         b.resize(b.size() + 8, 1);
         b.insert(b.end(), {2, 0, 'r', 'u'});
         return b;
       }(),
       "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = DecodeBytes(c.bytes);
    EXPECT_FALSE(d.message);
    EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
  }
}

TEST(Codec, WireTextKeepsWhatMayTravel) {
  // The limit counts bytes, not characters. Each ж takes two, so three of them need six; with a
  // limit of 5 two fit whole, in four bytes, and the fifth byte stays unused.
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"Вася", 256, "Вася"},
      {"a\tb\nc\x1b[31m", 256, "abc[31m"},  // control characters dropped
      {"a\xD0"
       "b\xFF",
       256, "ab"},                            // broken characters dropped
      {"\xEF\xBF\xBD", 256, "\xEF\xBF\xBD"},  // a real U+FFFD stays
      {"жжж", 5, "жж"},                       // cut at a character, never inside one
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string out = ToWireText(c.in, c.max);
    EXPECT_EQ(out, c.out);
    // Whatever ToWireText returns must pass IsWireText under the same limit, so the two functions
    // cannot drift apart on what is allowed.
    EXPECT_TRUE(IsWireText(out, c.max));
  }
  EXPECT_FALSE(IsWireText("abc", 2));
}

}  // namespace
}  // namespace net
