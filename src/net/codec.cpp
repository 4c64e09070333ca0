#include "net/codec.h"

#include "net/overloaded.h"
#include "text/utf8.h"

namespace net {
namespace {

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

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

class Writer {
 public:
  explicit Writer(Type type) { bytes_.push_back(static_cast<uint8_t>(type)); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Text(const std::string& text) {
    const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    bytes_.push_back(static_cast<uint8_t>(n));
    bytes_.push_back(static_cast<uint8_t>(n >> 8));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields in order; the first short read or bad value makes every later read fail too.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  bool AtEnd() const { return pos_ == size_; }

  uint8_t U8() {
    if (!Have(1)) return 0;
    return data_[pos_++];
  }
  uint32_t U32() {
    if (!Have(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    if (!Have(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(data_[pos_++]) << (8 * i);
    return v;
  }
  std::string Text(size_t maxBytes, const char* what) {
    if (!Have(2)) return {};
    const size_t n = data_[pos_] | static_cast<size_t>(data_[pos_ + 1]) << 8;
    pos_ += 2;
    if (n > maxBytes) {
      Fail(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
      return {};
    }
    if (!Have(n)) return {};
    std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    if (!IsWireText(text, maxBytes)) Fail(std::string(what) + " is not clean UTF-8 text");
    return text;
  }

 private:
  bool Have(size_t n) {
    if (!Ok()) return false;
    if (size_ - pos_ < n) {
      Fail("message cut short");
      return false;
    }
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string error_;
};

void WriteVersions(Writer& w, const Versions& v) {
  w.Text(v.program);
  w.U32(v.protocol);
  w.U32(v.eventLog);
  w.Text(v.language);
}
Versions ReadVersions(Reader& r) {
  Versions v;
  v.program = r.Text(kMaxProgramVersionBytes, "program version");
  v.protocol = r.U32();
  v.eventLog = r.U32();
  v.language = r.Text(kMaxLanguageBytes, "language");
  return v;
}

void WriteInput(Writer& w, const GameInput& in) {
  w.U8(static_cast<uint8_t>(in.kind));
  w.U32(in.code);
}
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

std::string ToWireText(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = utf8::Decode(text, pos);
    const std::string_view piece(text.data() + start, pos - start);
    if (IsControl(c) || (c == utf8::kReplacement && piece != "\xEF\xBF\xBD")) continue;
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

std::vector<uint8_t> Encode(const WireMessage& message) {
  return std::visit(Overloaded{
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
  std::visit(Overloaded{
                 [&](Hello& h) { h.versions = ReadVersions(r); },
                 [&](Welcome& w) { w.versions = ReadVersions(r); },
                 [&](Refuse& f) { f.reason = r.Text(kMaxReasonBytes, "reason"); },
                 [](Ready&) {},
                 [&](Names& n) {
                   n.round = r.U32();
                   n.name = r.Text(kMaxNameBytes, "name");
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
  if (r.Ok() && !r.AtEnd()) r.Fail("bytes left over after the message");
  if (!r.Ok()) {
    out.error = r.Error();
    return out;
  }
  out.message = std::move(m);
  return out;
}

}  // namespace net
