#include "event_decoder.h"

#include <algorithm>

#include "framework/framework_ids.h"
#include "resources/resource_ids.h"

namespace {

enum class Op {
  kMove,       // 'a', 'd', 'w' or 's': driving, the barrel, the crosshair
  kAimSwitch,  // 'f'
  kSpaceDown,  // one more unit of charge
  kHeldSpace,  // a run of space key-downs
  kKeyDown,    // any virtual key
  kKeyUp,      // any virtual key; space fires
  kOddChar,    // any other character, ASCII or far beyond it
  kPaint,
  kInfo,      // the About or the Help dialog
  kFire,      // the space bar's release
  kLaser,     // 'u'
  kStrike,    // 'i'
  kNewMatch,  // Ctrl+N with two names, or its names dialog cancelled
};

// The op of a byte: the first row whose bound lies above it. The widths are the odds of each
// step in random bytes; the last four rows are the expensive steps.
struct OpRow {
  int below;
  Op op;
};
constexpr OpRow kOps[] = {
    {108, Op::kMove},     {116, Op::kAimSwitch}, {140, Op::kSpaceDown}, {156, Op::kHeldSpace},
    {180, Op::kKeyDown},  {204, Op::kKeyUp},     {228, Op::kOddChar},   {240, Op::kPaint},
    {244, Op::kInfo},     {248, Op::kFire},      {250, Op::kLaser},     {252, Op::kStrike},
    {256, Op::kNewMatch},
};

constexpr uint32_t kMoves[] = {'a', 'd', 'w', 's'};
// Characters past ASCII: Cyrillic (a Russian layout), an emoji, the last code points, a lone
// surrogate and values no code point has.
constexpr uint32_t kFarChars[] = {0x0444 /* ф */, 0x0416 /* Ж */, 0x1F600,  0xFFFF,
                                  0x10FFFF,       0xD800,         0x110000, 0xFFFFFFFF};

Op OpOf(uint8_t byte, bool aiming) {
  for (const OpRow& row : kOps) {
    if (byte >= row.below) continue;
    // The crosshair's moves cost three whole-field copies each, so the aiming mode is left
    // sooner than it is entered: while it is on, the space key-downs (which do nothing then)
    // switch it off too.
    return aiming && row.op == Op::kSpaceDown ? Op::kAimSwitch : row.op;
  }
  return Op::kPaint;  // not reached: the last row's bound is above every byte
}

Message Char(uint32_t code) {
  return {Message::Kind::kChar, code};
}

}  // namespace

bool IsShot(const Message& message) {
  if (message.kind == Message::Kind::kKeyUp) return message.code == VK_SPACE;
  if (message.kind == Message::Kind::kChar) return message.code == 'u' || message.code == 'i';
  return false;
}

std::string EventDecoder::Name() {
  static const char* kPieces[] = {"a",    "Z",    " ",          "Вася", "ж", "\xF0\x9F\x98\x80",
                                  "\xFF", "\xD0", "1234567890", ""};
  std::string name;
  for (int n = Byte() % 6; n > 0; --n) name += kPieces[Byte() % 10];
  return name;
}

FuzzStep EventDecoder::Decode(bool aiming) {
  const uint8_t byte = Byte();
  FuzzStep step;
  switch (OpOf(byte, aiming)) {
    case Op::kMove:
      step.message = Char(kMoves[byte % 4]);
      break;
    case Op::kAimSwitch:
      step.message = Char('f');
      break;
    case Op::kSpaceDown:
      step.message = {Message::Kind::kKeyDown, VK_SPACE};
      break;
    case Op::kHeldSpace:
      step.message = {Message::Kind::kKeyDown, VK_SPACE};
      step.repeat = 1 + Byte() % kMaxHeldKeyDowns;
      break;
    case Op::kKeyDown:
      step.message = {Message::Kind::kKeyDown, Byte()};
      break;
    case Op::kKeyUp:
      step.message = {Message::Kind::kKeyUp, Byte()};
      break;
    case Op::kOddChar: {
      const uint8_t code = Byte();
      step.message = Char(code < 0x80 ? code : kFarChars[code % 8]);
      break;
    }
    case Op::kPaint:
      step.message = {Message::Kind::kPaint};
      break;
    case Op::kInfo:
      step.message = {Message::Kind::kCommand,
                      static_cast<uint32_t>(byte % 2 ? res::ID_APP_ABOUT : res::ID_GAME_HELP)};
      step.dialog = TestHost::DialogScript{0, {}, IDOK, {}};
      break;
    case Op::kFire:
      step.message = {Message::Kind::kKeyUp, VK_SPACE};
      break;
    case Op::kLaser:
      step.message = Char('u');
      break;
    case Op::kStrike:
      step.message = Char('i');
      break;
    case Op::kNewMatch: {
      step.message = {Message::Kind::kCommand, static_cast<uint32_t>(res::ID_FILE_NEW)};
      const bool cancel = Byte() % 16 == 0;
      std::string first = Name();
      std::string second = Name();
      step.dialog = TestHost::DialogScript{
          res::kDlgNames,
          {{res::IDC_EDIT_FIRST, std::move(first)}, {res::IDC_EDIT_SECOND, std::move(second)}},
          cancel ? IDCANCEL : IDOK,
          {}};
      break;
    }
  }
  return step;
}

bool EventDecoder::WithinBounds(int charge, FuzzStep& step) {
  const Message& m = step.message;
  if (IsShot(m)) {
    const uint64_t earned = 1 + events_ / kEventsPerShot;
    if (shots_ >= kShotsPerInput || static_cast<uint64_t>(shots_) >= earned) return false;
    ++shots_;
    return true;
  }
  if (m.kind == Message::Kind::kCommand && m.code == static_cast<uint32_t>(res::ID_FILE_NEW))
    return matches_++ < kMatchesPerInput;
  if (m.kind == Message::Kind::kKeyDown && m.code == VK_SPACE) {
    step.repeat = std::min(step.repeat, kMaxCharge - charge);
    return step.repeat > 0;
  }
  return true;
}

bool EventDecoder::Next(const GameState& game, FuzzStep& step) {
  while (pos_ < size_) {
    step = Decode(game.aiming);
    if (WithinBounds(game.charge, step)) {
      events_ += static_cast<uint64_t>(step.repeat);
      return true;
    }
  }
  return false;
}
