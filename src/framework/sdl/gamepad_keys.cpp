#include "framework/sdl/gamepad_keys.h"

#include <algorithm>

#include "framework/sdl/sdl_keys.h"

namespace {

struct Key {
  uint32_t vk;
  uint32_t ch;
};

// By PadButton: the directions, then the attack buttons.
constexpr Key kKeys[] = {
    {'A', 'a'},      {'D', 'd'}, {'W', 'w'}, {'S', 's'},
    {VK_SPACE, ' '}, {'U', 'u'}, {'F', 'f'}, {'I', 'i'},
};
constexpr int kKeyCount = static_cast<int>(std::size(kKeys));
static_assert(kKeyCount == 8, "a key-down count for each key");
constexpr int kStickShift = 8;  // the stick's directions sit above the buttons, in their order

// The directions and the space bar (a charge is its repeats).
bool Repeats(int key) {
  return key <= static_cast<int>(PadButton::kSouth);
}

uint32_t Bit(int index) {
  return 1u << index;
}

// The keys the inputs hold: a direction by the D-pad or the stick, the others by their button.
uint32_t HeldKeys(uint32_t inputs) {
  return (inputs | (inputs >> kStickShift)) & (Bit(kKeyCount) - 1);
}

// Where an axis now holds its direction: past kPressAt it does, within kReleaseAt it does not,
// in between it stays as it was.
int StickSide(int value, int was) {
  if (value <= -GamepadKeys::kPressAt) return -1;
  if (value >= GamepadKeys::kPressAt) return 1;
  if (value >= -GamepadKeys::kReleaseAt && value <= GamepadKeys::kReleaseAt) return 0;
  return (value < 0) == (was < 0) ? was : 0;
}

}  // namespace

void GamepadKeys::SetRepeat(PadRepeat repeat) {
  repeat.intervalMs = std::max<uint32_t>(repeat.intervalMs, 1);
  repeat_ = repeat;
}

GamepadKeys::Pad* GamepadKeys::Find(int32_t pad) {
  for (Pad& p : pads_) {
    if (p.id == pad) return &p;
  }
  return nullptr;
}

const GamepadKeys::Pad* GamepadKeys::Find(int32_t pad) const {
  for (const Pad& p : pads_) {
    if (p.id == pad) return &p;
  }
  return nullptr;
}

void GamepadKeys::Added(int32_t pad) {
  if (Find(pad)) return;
  Pad p;
  p.id = pad;
  for (int seat : {0, 1}) {
    const bool taken =
        std::any_of(pads_.begin(), pads_.end(), [seat](const Pad& q) { return q.seat == seat; });
    if (!taken) {
      p.seat = seat;
      break;
    }
  }
  pads_.push_back(p);
}

void GamepadKeys::Removed(int32_t pad, PadTurn turn, std::vector<Message>& out) {
  Pad* p = Find(pad);
  if (!p) return;
  p->inputs = 0;
  Update(*p, 0, turn, out);
  const int seat = p->seat;
  pads_.erase(pads_.begin() + (p - pads_.data()));
  if (seat < 0) return;
  for (Pad& q : pads_) {
    if (q.seat < 0) {
      q.seat = seat;
      break;
    }
  }
}

bool GamepadKeys::MayAct(const Pad& pad, PadTurn turn) const {
  if (pad.seat < 0) return false;
  const bool alone = std::none_of(pads_.begin(), pads_.end(),
                                  [&pad](const Pad& q) { return q.seat >= 0 && &q != &pad; });
  if (alone || turn == PadTurn::kEither) return true;
  return (turn == PadTurn::kLeft) == (pad.seat == 0);
}

void GamepadKeys::Button(int32_t pad, PadButton button, bool down, uint64_t nowMs, PadTurn turn,
                         std::vector<Message>& out) {
  Pad* p = Find(pad);
  if (!p) return;
  const uint32_t bit = Bit(static_cast<int>(button));
  p->inputs = down ? p->inputs | bit : p->inputs & ~bit;
  Update(*p, nowMs, turn, out);
}

void GamepadKeys::Axis(int32_t pad, PadAxis axis, int value, uint64_t nowMs, PadTurn turn,
                       std::vector<Message>& out) {
  Pad* p = Find(pad);
  if (!p) return;
  const bool x = axis == PadAxis::kLeftX;
  int& side = x ? p->stickX : p->stickY;
  side = StickSide(value, side);
  // Negative is left on the X axis and up on the Y axis: keys a and w.
  const int negative = kStickShift + static_cast<int>(x ? PadButton::kLeft : PadButton::kUp);
  const uint32_t both = Bit(negative) | Bit(negative + 1);
  p->inputs &= ~both;
  if (side != 0) p->inputs |= Bit(side < 0 ? negative : negative + 1);
  Update(*p, nowMs, turn, out);
}

// Sends what changed between the keys held and those the inputs hold now: releases first, so
// a stick flung from one side to the other lets go of one key before it presses the other.
void GamepadKeys::Update(Pad& pad, uint64_t nowMs, PadTurn turn, std::vector<Message>& out) {
  const uint32_t now = HeldKeys(pad.inputs);
  const bool acts = MayAct(pad, turn);
  for (int k = 0; k < kKeyCount; ++k) {
    if ((pad.held & Bit(k)) == 0 || (now & Bit(k)) != 0) continue;
    if (acts) {
      out.push_back({Message::Kind::kKeyUp, kKeys[k].vk, 1, kKeyFlagRepeat | kKeyFlagRelease});
    }
    if (pad.repeating == k) pad.repeating = -1;  // as on a keyboard: no other key takes over
  }
  for (int k = 0; k < kKeyCount; ++k) {
    if ((pad.held & Bit(k)) != 0 || (now & Bit(k)) == 0) continue;
    pad.keyDowns[k] = 0;
    if (acts) {
      out.push_back({Message::Kind::kKeyDown, kKeys[k].vk, 1, 0});
      out.push_back({Message::Kind::kChar, kKeys[k].ch, 1, 0});
      ++pad.keyDowns[k];
    }
    // As on a keyboard, a new key stops the repeat of the one before; the laser, the aiming
    // mode and the strike do not repeat, as a button held a little long must not act twice.
    pad.repeating = Repeats(k) ? k : -1;
    pad.dueMs = nowMs + repeat_.delayMs;
  }
  pad.held = now;
}

void GamepadKeys::Tick(uint64_t nowMs, PadTurn turn, std::vector<Message>& out) {
  for (Pad& p : pads_) {
    if (p.repeating < 0 || nowMs < p.dueMs) continue;
    if (MayAct(p, turn)) {
      const Key& key = kKeys[p.repeating];
      out.push_back({Message::Kind::kKeyDown, key.vk, 1, kKeyFlagRepeat});
      out.push_back({Message::Kind::kChar, key.ch, 1, kKeyFlagRepeat});
      ++p.keyDowns[p.repeating];
    }
    p.dueMs += repeat_.intervalMs;
    if (p.dueMs <= nowMs) p.dueMs = nowMs + repeat_.intervalMs;
  }
}

std::optional<uint64_t> GamepadKeys::NextRepeatMs() const {
  std::optional<uint64_t> next;
  for (const Pad& p : pads_) {
    if (p.repeating >= 0 && (!next || p.dueMs < *next)) next = p.dueMs;
  }
  return next;
}

int GamepadKeys::Seat(int32_t pad) const {
  const Pad* p = Find(pad);
  return p ? p->seat : -1;
}

uint64_t GamepadKeys::KeyDownsOfHeld(int32_t pad, PadButton button) const {
  const Pad* p = Find(pad);
  const int k = static_cast<int>(button);
  return p && (p->inputs & Bit(k)) != 0 ? p->keyDowns[k] : 0;
}
