// ReplayEnd: the layer under the page's replay that sees where the event log ends. The replay
// host asks its inner host for input only once the log is used up, so the first such ask (a
// message, a dialog), the program's own exit or the window's close is the end of the replay:
// the end state is reported there, once, with the ending the headless replay would print, and
// the player takes over. It counts the sounds the game plays on the way.
#pragma once

#include <functional>
#include <string>

#include "app/replay_report.h"
#include "framework/replay/forwarding_host.h"

class ReplayEnd : public ForwardingHost {
 public:
  explicit ReplayEnd(IHost& inner) : ForwardingHost(inner) {}

  // Told the ending ("exit none (the log ended)", ...) and the sounds, once.
  std::function<void(const std::string& ending, const SoundTally& sounds)> report;
  // The replay ended this way, unless it had ended before; empty leaves the ending to the
  // report.
  void Ended(const std::string& ending) {
    if (told_ || !report) return;
    told_ = true;
    report(ending, sounds_);
  }

  bool GetMessage(Message& out) override {
    Ended("exit none (the log ended)");
    return inner_.GetMessage(out);
  }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    Ended("exit none (the log ended)");
    return inner_.WaitMessage(out, timeoutMs);
  }
  void RunModal(IDialogModel& dialog) override {
    Ended("exit none (the log ended in dialog " + std::to_string(dialog.Template().id) + ")");
    inner_.RunModal(dialog);
  }
  bool PlayWave(const uint8_t* data, size_t size) override {
    if (!told_) sounds_.Add(data);
    return inner_.PlayWave(data, size);
  }
  [[noreturn]] void ExitProcess(int status) override {
    Ended("exit " + std::to_string(status));
    inner_.ExitProcess(status);
  }

 private:
  SoundTally sounds_;
  bool told_ = false;
};
