/*
 * Turns each message of a network match into one packet and back. Encode visits the variant and
 * writes the type byte, then the fields in a fixed order; Decode reads the type byte, has Blank
 * make the matching empty message, and fills it in that same order. The two visits, and each
 * Write/Read pair of helpers, must therefore change together. Read errors gather in the Reader and
 * are looked at once, at the end of Decode.
 */
#include "net/codec.h"

#include "text/utf8.h"
#include "wire/bytes.h"
#include "wire/overloaded.h"

namespace net {
namespace {

// These numbers travel: counting on from 1, kHeartbeat is 9. A new type belongs at the end, since
// one put in the middle would renumber those after it.
enum class Type : uint8_t {
  kHello = 1,
  kWelcome,
  kRefuse,
  kReady,
  kNames,
  kProposal,
  kStreamEvent,
  kTurnCheck,
  kHeartbeat,
};

// Covers both control ranges and DEL: 0x00 to 0x1F, and 0x7F to 0x9F.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The constructor asks for a Type, so no packet can be begun without one.
class Writer : public wire::ByteWriter {
 public:
  explicit Writer(Type type) : ByteWriter(static_cast<uint8_t>(type)) {}
};
using Reader = wire::ByteReader;

// The text is judged only while the reader is still good, so a failed read is not reported as bad
// text as well.
std::string ReadText(Reader& r, size_t maxBytes, const char* what) {
  std::string text = r.Text(maxBytes, what);
  if (r.Ok() && !IsWireText(text, maxBytes)) r.Fail(std::string(what) + " is not clean UTF-8 text");
  return text;
}

void WriteVersions(Writer& w, const Versions& v) {
  w.Text(v.program);
  w.U32(v.protocol);
  w.U32(v.eventLog);
  w.Text(v.language);
}
Versions ReadVersions(Reader& r) {
  Versions v;
  v.program = ReadText(r, kMaxProgramVersionBytes, "program version");
  v.protocol = r.U32();
  v.eventLog = r.U32();
  v.language = ReadText(r, kMaxLanguageBytes, "language");
  return v;
}

// The kind goes out as its enum value in one byte, which makes the numbering of Message::Kind part
// of the wire format.
void WriteInput(Writer& w, const GameInput& in) {
  w.U8(static_cast<uint8_t>(in.kind));
  w.U32(in.code);
}
// Accepts just the four kinds listed. For another kind the reader is marked as failed and reading
// goes on; the half-filled input does no harm, as Decode drops the whole message.
GameInput ReadInput(Reader& r) {
  GameInput in;
  const uint8_t kind = r.U8();
  switch (static_cast<Message::Kind>(kind)) {
    case Message::Kind::kKeyDown:
    case Message::Kind::kChar:
    case Message::Kind::kKeyUp:
    case Message::Kind::kCommand:
      in.kind = static_cast<Message::Kind>(kind);
      break;
    default:
      r.Fail("input of unknown kind " + std::to_string(kind));
      break;
  }
  in.code = r.U32();
  return in;
}

// The message a type byte names, with its fields still to be read; none for an unknown byte.
// No default case: a type added to the enum but not here is a build error (-Wswitch), and any
// byte is a value of the enum, so an unknown one simply matches no case.
std::optional<WireMessage> Blank(uint8_t type) {
  switch (static_cast<Type>(type)) {
    case Type::kHello:
      return Hello{};
    case Type::kWelcome:
      return Welcome{};
    case Type::kRefuse:
      return Refuse{};
    case Type::kReady:
      return Ready{};
    case Type::kNames:
      return Names{};
    case Type::kProposal:
      return Proposal{};
    case Type::kStreamEvent:
      return StreamEvent{};
    case Type::kTurnCheck:
      return TurnCheck{};
    case Type::kHeartbeat:
      return Heartbeat{};
  }
  return std::nullopt;
}

}  // namespace

// The limit counts bytes, not characters. Decode moves `pos` past each character, so `start` to
// `pos` is the piece just read. An empty text passes.
bool IsWireText(const std::string& text, size_t maxBytes) {
  if (text.size() > maxBytes) return false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = utf8::Decode(text, pos);
    if (IsControl(c)) return false;
    // A broken character also reads as U+FFFD; only the well-formed one is three bytes EF BF BD.
    if (c == utf8::kReplacement && text.compare(start, pos - start, "\xEF\xBF\xBD") != 0)
      return false;
  }
  return true;
}

// The result passes IsWireText with the same limit. Dropped characters use up none of it.
std::string ToWireText(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = utf8::Decode(text, pos);
    const std::string_view piece(text.data() + start, pos - start);
    if (IsControl(c) || (c == utf8::kReplacement && piece != "\xEF\xBF\xBD")) continue;
    // Stops at the first character that does not fit instead of trying shorter ones after it. With
    // a limit of 4, "ЖaЖb" gives "Жa": 2 + 1 bytes, then the second Ж would make 5, and the b is
    // not considered.
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

Message ToMessage(const GameInput& input) {
  Message m{input.kind};
  m.code = input.code;
  return m;
}

// Texts are handed to the writer without a check here, while Decode refuses one that is too long
// or holds control characters; ToWireText makes a text that passes.
std::vector<uint8_t> Encode(const WireMessage& message) {
  return std::visit(wire::Overloaded{
                        [](const Hello& m) {
                          Writer w(Type::kHello);
                          WriteVersions(w, m.versions);
                          return w.Take();
                        },
                        [](const Welcome& m) {
                          Writer w(Type::kWelcome);
                          WriteVersions(w, m.versions);
                          return w.Take();
                        },
                        [](const Refuse& m) {
                          Writer w(Type::kRefuse);
                          w.Text(m.reason);
                          return w.Take();
                        },
                        [](const Ready&) { return Writer(Type::kReady).Take(); },
                        [](const Names& m) {
                          Writer w(Type::kNames);
                          w.U32(m.round);
                          w.Text(m.name);
                          return w.Take();
                        },
                        [](const Proposal& m) {
                          Writer w(Type::kProposal);
                          w.U64(m.basis);
                          WriteInput(w, m.input);
                          return w.Take();
                        },
                        [](const StreamEvent& m) {
                          Writer w(Type::kStreamEvent);
                          w.U64(m.seq);
                          // Written as exactly 0 or 1; Decode refuses any other byte.
                          w.U8(m.fromGuest ? 1 : 0);
                          WriteInput(w, m.input);
                          return w.Take();
                        },
                        [](const TurnCheck& m) {
                          Writer w(Type::kTurnCheck);
                          w.U64(m.turn);
                          w.U64(m.position);
                          w.U64(m.frameHash);
                          w.U64(m.stateHash);
                          return w.Take();
                        },
                        [](const Heartbeat&) { return Writer(Type::kHeartbeat).Take(); },
                    },
                    message);
}

Decoded Decode(const uint8_t* data, size_t size) {
  Decoded out;
  if (size == 0) {
    out.error = "empty message";
    return out;
  }
  // Exactly 512 bytes still pass. Well-formed messages stay far below: the longest, a Refuse with
  // a full reason, takes 1 + 2 + 300 = 303 bytes.
  if (size > kMaxPacketBytes) {
    out.error = "message of " + std::to_string(size) + " bytes, more than " +
                std::to_string(kMaxPacketBytes);
    return out;
  }
  Reader r(data, size);
  const uint8_t type = r.U8();
  std::optional<WireMessage> blank = Blank(type);
  if (!blank) {
    out.error = "message of unknown type " + std::to_string(type);
    return out;
  }
  WireMessage m = std::move(*blank);
  // The alternative chosen by Blank picks the lambda, and each takes its message by reference, so
  // the fields land in `m`. Nothing returns early on a bad field.
  std::visit(wire::Overloaded{
                 [&](Hello& h) { h.versions = ReadVersions(r); },
                 [&](Welcome& w) { w.versions = ReadVersions(r); },
                 [&](Refuse& f) { f.reason = ReadText(r, kMaxReasonBytes, "reason"); },
                 [](Ready&) {},
                 [&](Names& n) {
                   n.round = r.U32();
                   n.name = ReadText(r, kMaxNameBytes, "name");
                 },
                 [&](Proposal& p) {
                   p.basis = r.U64();
                   p.input = ReadInput(r);
                 },
                 [&](StreamEvent& e) {
                   e.seq = r.U64();
                   const uint8_t from = r.U8();
                   if (from > 1) r.Fail("bad origin of a stream event");
                   e.fromGuest = from == 1;
                   e.input = ReadInput(r);
                 },
                 [&](TurnCheck& c) {
                   c.turn = r.U64();
                   c.position = r.U64();
                   c.frameHash = r.U64();
                   c.stateHash = r.U64();
                 },
                 [](Heartbeat&) {},
             },
             m);
  // Catches a packet longer than its type allows. A Proposal is 1 + 8 + 1 + 4 = 14 bytes, so a
  // 15th is an error, and a Ready or Heartbeat is the type byte alone. An earlier error is left in
  // place.
  if (r.Ok() && !r.AtEnd()) r.Fail("bytes left over after the message");
  if (!r.Ok()) {
    out.error = r.Error();
    return out;
  }
  // Set only after every check, so a caller sees either a message or an error, not both.
  out.message = std::move(m);
  return out;
}

}  // namespace net
