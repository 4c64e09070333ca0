// ComputerHost: the computer player as a source of input. Between the game and the real host,
// it reads whose turn it is from the match probe before every message; on a computer's turn it
// decides, then hands the game its keys one by one at a person's pace, while the menu, the close
// box and repaints still come through from the host. While a menu or a dialog is open it waits,
// as a person would, and its pace goes on where it stopped once it closes. Keys people type
// during the computer's turn, the shot's flight included, are dropped. A recording host above it
// logs the computer's keys as ordinary events, so a replay never needs the computer.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "ai/key_script.h"
#include "framework/replay/forwarding_host.h"
#include "game/match_probe.h"

namespace ai {

class ComputerHost : public ForwardingHost {
 public:
  ComputerHost(IHost& inner, const IMatchProbe& match, uint64_t seed)
      : ForwardingHost(inner), match_(match), seed_(seed) {}

  bool GetMessage(Message& out) override { return Next(out, kWaitForever) == Wait::kMessage; }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override { return Next(out, timeoutMs); }
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override;

  uint64_t Seed() const { return seed_; }
  // How many decisions it has made; each is one turn's plan.
  int Decisions() const { return decisions_; }

 private:
  Wait Next(Message& out, uint32_t timeoutMs);
  // The level of the computer whose turn it is, or 0 when a person (or nobody) is to move.
  int ComputerToMove(bool& isLeft) const;
  void Decide(const CBRAMORIIDoc& doc, bool isLeft, int level);
  // Waits for the host's next message while its menu is open, the next key's time held back.
  Wait WaitWhileMenuOpen(Message& out, uint32_t timeoutMs, uint64_t start);

  const IMatchProbe& match_;
  uint64_t seed_;
  int decisions_ = 0;
  std::deque<ScriptedKey> keys_;  // what is left of the current turn's keys
  bool planned_ = false;          // keys_ belong to the turn now being played
  bool planLeft_ = false;
  uint64_t dueMs_ = 0;     // when the next key is due
  bool draining_ = false;  // the turn's last key went out: drop the keys typed meanwhile
};

}  // namespace ai
