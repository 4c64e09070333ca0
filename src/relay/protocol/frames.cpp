/*
 * Turns frames into packet bytes and back, separately for each direction. Encode visits the
 * variant, writes the type byte and then the fields in a fixed order; DecodeClient and DecodeRelay
 * check the size, switch on that byte and read the fields in the same order, so a change on one
 * side needs the same change on the other. Problems found while reading are recorded in the
 * ByteReader, and Finish then gives an error in place of the frame. Field values read before that
 * must not be acted on.
 */
#include "relay/protocol/frames.h"

#include "wire/bytes.h"
#include "wire/overloaded.h"

namespace relay {
namespace {

// Client frames have type bytes below 0x80 and the relay's above, so a frame sent the wrong
// way round is an unknown type, not a misread one.
enum class Type : uint8_t {
  kOpen = 1,
  kJoin,
  kResume,
  kLeave,
  kData,
  kDismiss,
  // The unnumbered names count on from here, up to 0x87 for kRelayData, so one inserted in the
  // middle would renumber those after it on the wire.
  kOpened = 0x81,
  kJoined,
  kResumed,
  kRefused,
  kPresence,
  kRedirect,
  kRelayData,
};

using wire::ByteReader;
using wire::ByteWriter;

ByteWriter Start(Type type) {
  return ByteWriter(static_cast<uint8_t>(type));
}

// No length goes before the code, as the reader takes exactly six bytes: an empty RoomCode would
// write none and shift every field after it.
void WriteCode(ByteWriter& w, const RoomCode& code) {
  w.Bytes(code.Canonical().data(), code.Canonical().size());
}
RoomCode ReadCode(ByteReader& r) {
  const std::vector<uint8_t> bytes = r.Bytes(kCodeLength);
  if (!r.Ok()) return {};
  std::optional<RoomCode> code = RoomCode::Parse(std::string(bytes.begin(), bytes.end()));
  // Parse also takes small letters, so its result is compared with the bytes received: "k7r4mx"
  // parses to K7R4MX, differs and is refused. A code thus has one form on the wire.
  if (!code || code->Canonical() != std::string(bytes.begin(), bytes.end())) {
    r.Fail("room code not in canonical form");
    return {};
  }
  return *code;
}

// The bounds are inclusive and differ by frame. A value outside them is still cast and returned,
// but the reader is marked failed, so Finish drops the frame that holds it.
Member ReadMember(ByteReader& r, Member lowest, Member highest) {
  const uint8_t v = r.U8();
  if (r.Ok() && (v < static_cast<uint8_t>(lowest) || v > static_cast<uint8_t>(highest)))
    r.Fail("unknown member " + std::to_string(v));
  return static_cast<Member>(v);
}

std::vector<uint8_t> ReadPayload(ByteReader& r) {
  // The frame limit alone is not enough: a client Data frame of 1056 bytes has 9 of header, which
  // would leave 1047 for the payload, over the 1024 allowed.
  if (r.Left() > kMaxPayloadBytes) {
    r.Fail("payload of " + std::to_string(r.Left()) + " bytes, more than " +
           std::to_string(kMaxPayloadBytes));
    return {};
  }
  return r.Bytes(r.Left());
}

template <typename Frame>
DecodedFrame<Frame> Finish(ByteReader& r, Frame frame) {
  DecodedFrame<Frame> out;
  // Checked only if the reads went well, so an earlier error is not replaced by this one. Extra
  // bytes refuse the frame instead of being ignored.
  if (r.Ok() && !r.AtEnd()) r.Fail("bytes left over after the frame");
  if (!r.Ok()) {
    out.error = r.Error();
    return out;
  }
  out.frame = std::move(frame);
  return out;
}

// Gives a result only when the size is wrong; nullopt means carry on. It has to run first: the
// type byte, and data[0] in the unknown-type errors, need at least one byte.
template <typename Frame>
std::optional<DecodedFrame<Frame>> CheckSize(size_t size) {
  if (size == 0) return DecodedFrame<Frame>{std::nullopt, "empty frame"};
  if (size > kMaxFrameBytes)
    return DecodedFrame<Frame>{
        std::nullopt,
        "frame of " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxFrameBytes)};
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> Encode(const ClientFrame& frame) {
  return std::visit(wire::Overloaded{
                        [](const Open& f) {
                          ByteWriter w = Start(Type::kOpen);
                          w.U16(f.protocol);
                          return w.Take();
                        },
                        [](const Join& f) {
                          ByteWriter w = Start(Type::kJoin);
                          w.U16(f.protocol);
                          WriteCode(w, f.code);
                          w.U8(static_cast<uint8_t>(f.as));
                          return w.Take();
                        },
                        [](const Resume& f) {
                          ByteWriter w = Start(Type::kResume);
                          w.U16(f.protocol);
                          WriteCode(w, f.code);
                          w.U8(static_cast<uint8_t>(f.as));
                          w.U64(f.token);
                          w.U64(f.received);
                          // A Resume is 26 bytes without this one and 27 with it.
                          if (f.whole) w.U8(1);
                          return w.Take();
                        },
                        [](const Leave&) { return Start(Type::kLeave).Take(); },
                        [](const Dismiss&) { return Start(Type::kDismiss).Take(); },
                        [](const Data& f) {
                          // Index and sender are not written, as only the relay's Data carries
                          // them. The payload's length is not checked here either, but more than
                          // kMaxPayloadBytes is refused by the decoder.
                          ByteWriter w = Start(Type::kData);
                          w.U64(f.seq);
                          w.Bytes(f.payload.data(), f.payload.size());
                          return w.Take();
                        },
                    },
                    frame);
}

std::vector<uint8_t> Encode(const RelayFrame& frame) {
  return std::visit(wire::Overloaded{
                        [](const Opened& f) {
                          ByteWriter w = Start(Type::kOpened);
                          WriteCode(w, f.code);
                          w.U64(f.token);
                          w.U64(f.instance);
                          return w.Take();
                        },
                        [](const Joined& f) {
                          ByteWriter w = Start(Type::kJoined);
                          w.U64(f.token);
                          w.U64(f.instance);
                          return w.Take();
                        },
                        [](const Resumed& f) {
                          ByteWriter w = Start(Type::kResumed);
                          w.U64(f.held);
                          return w.Take();
                        },
                        [](const Refused& f) {
                          ByteWriter w = Start(Type::kRefused);
                          w.U8(static_cast<uint8_t>(f.why));
                          w.U32(f.retryAfterS);
                          w.U64(f.instance);
                          return w.Take();
                        },
                        [](const Presence& f) {
                          ByteWriter w = Start(Type::kPresence);
                          w.U8(static_cast<uint8_t>(f.who));
                          w.U8(static_cast<uint8_t>(f.state));
                          w.U8(f.spectators);
                          return w.Take();
                        },
                        [](const Redirect& f) {
                          ByteWriter w = Start(Type::kRedirect);
                          w.U16(f.port);
                          return w.Take();
                        },
                        [](const Data& f) {
                          ByteWriter w = Start(Type::kRelayData);
                          w.U64(f.seq);
                          w.U64(f.index);
                          w.U8(static_cast<uint8_t>(f.from));
                          // No length goes before the payload: it runs to the end of the packet,
                          // so it has to stay last.
                          w.Bytes(f.payload.data(), f.payload.size());
                          return w.Take();
                        },
                    },
                    frame);
}

DecodedFrame<ClientFrame> DecodeClient(const uint8_t* data, size_t size) {
  if (auto bad = CheckSize<ClientFrame>(size)) return *bad;
  ByteReader r(data, size);
  // A byte with no case here, whether 0x81 or 200, lands in default; the enum's fixed underlying
  // type makes the cast valid for any byte.
  switch (static_cast<Type>(r.U8())) {
    case Type::kOpen: {
      Open f;
      f.protocol = r.U16();
      return Finish<ClientFrame>(r, f);
    }
    case Type::kJoin: {
      Join f;
      f.protocol = r.U16();
      f.code = ReadCode(r);
      // A host opens a room and does not join one, so kHost is refused here, while a Resume takes
      // all three.
      f.as = ReadMember(r, Member::kGuest, Member::kSpectator);
      return Finish<ClientFrame>(r, f);
    }
    case Type::kResume: {
      Resume f;
      f.protocol = r.U16();
      f.code = ReadCode(r);
      f.as = ReadMember(r, Member::kHost, Member::kSpectator);
      f.token = r.U64();
      f.received = r.U64();
      // Only a single remaining byte is read as the flag; two or more stay unread and Finish
      // refuses them. A 0 is refused as well, since false is sent by leaving the byte out.
      if (r.Ok() && r.Left() == 1) {
        f.whole = r.U8() == 1;
        if (!f.whole) r.Fail("a resume's last byte is not 1");
      }
      return Finish<ClientFrame>(r, f);
    }
    case Type::kLeave:
      return Finish<ClientFrame>(r, Leave{});
    case Type::kDismiss:
      return Finish<ClientFrame>(r, Dismiss{});
    case Type::kData: {
      Data f;
      f.seq = r.U64();
      f.payload = ReadPayload(r);
      return Finish<ClientFrame>(r, std::move(f));
    }
    default:
      return {std::nullopt, "frame of unknown type " + std::to_string(data[0])};
  }
}

DecodedFrame<RelayFrame> DecodeRelay(const uint8_t* data, size_t size) {
  if (auto bad = CheckSize<RelayFrame>(size)) return *bad;
  ByteReader r(data, size);
  switch (static_cast<Type>(r.U8())) {
    case Type::kOpened: {
      Opened f;
      f.code = ReadCode(r);
      f.token = r.U64();
      f.instance = r.U64();
      return Finish<RelayFrame>(r, f);
    }
    case Type::kJoined: {
      Joined f;
      f.token = r.U64();
      f.instance = r.U64();
      return Finish<RelayFrame>(r, f);
    }
    case Type::kResumed:
      return Finish<RelayFrame>(r, Resumed{r.U64()});
    case Type::kRefused: {
      Refused f;
      const uint8_t why = r.U8();
      // Accepts 1 to 11, the first and last Refusal; a reason added after kClosed must move the
      // upper bound.
      if (r.Ok() && (why < static_cast<uint8_t>(Refusal::kProtocol) ||
                     why > static_cast<uint8_t>(Refusal::kClosed)))
        r.Fail("unknown refusal " + std::to_string(why));
      f.why = static_cast<Refusal>(why);
      f.retryAfterS = r.U32();
      f.instance = r.U64();
      return Finish<RelayFrame>(r, f);
    }
    case Type::kPresence: {
      Presence f;
      f.who = ReadMember(r, Member::kHost, Member::kSpectator);
      const uint8_t state = r.U8();
      if (r.Ok() && (state < static_cast<uint8_t>(Presence::State::kJoined) ||
                     state > static_cast<uint8_t>(Presence::State::kGone)))
        r.Fail("unknown presence " + std::to_string(state));
      f.state = static_cast<Presence::State>(state);
      f.spectators = r.U8();
      if (r.Ok() && f.spectators > kMaxSpectators) r.Fail("more spectators than a room holds");
      return Finish<RelayFrame>(r, f);
    }
    case Type::kRedirect: {
      Redirect f;
      f.port = r.U16();
      if (r.Ok() && f.port == 0) r.Fail("redirect to port 0");
      return Finish<RelayFrame>(r, f);
    }
    case Type::kRelayData: {
      Data f;
      f.seq = r.U64();
      f.index = r.U64();
      // A relayed Data frame names one of the two players as its sender; kSpectator is refused.
      f.from = ReadMember(r, Member::kHost, Member::kGuest);
      f.payload = ReadPayload(r);
      return Finish<RelayFrame>(r, std::move(f));
    }
    default:
      return {std::nullopt, "frame of unknown type " + std::to_string(data[0])};
  }
}

}  // namespace relay
