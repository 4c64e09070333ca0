// ComputerTest: the whole game on the test host with the computer player between the game and
// the host, as the program runs it. A scripted person can play one side: its keys for a turn
// are handed out only once that turn has begun and nothing else is queued, as a person would
// type them after watching the computer.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"

// Below the computer: gives the person's next turn when the game asks for a message on that
// person's turn and the queue is empty.
class ScriptedPersonHost : public ForwardingHost {
 public:
  explicit ScriptedPersonHost(TestHost& host) : ForwardingHost(host), host_(host) {}

  // Each turn is a list of keys; "S<n>" inside is not needed: use TypeTurn helpers.
  std::deque<std::function<void(TestHost&)>> turns;

  bool GetMessage(Message& out) override {
    const TurnInfo turn = match_.Turn();
    if (host_.PendingMessages() == 0 && !turns.empty() && turn.matchOn && !turn.gameOver) {
      turns.front()(host_);
      turns.pop_front();
    }
    if (watch) watch(host_);
    return host_.GetMessage(out);
  }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    if (watch) watch(host_);
    return host_.WaitMessage(out, timeoutMs);
  }

  // Looks at the match before every message the computer waits for, on any turn: a test may
  // act at a moment of the computer's turn (open the menu, start a new match).
  std::function<void(TestHost&)> watch;

 private:
  TestHost& host_;
  AppMatchProbe match_;
};

class ComputerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    app.reset();
    services.reset();
  }
  // A new program on a new host, for the next case of a table.
  void Fresh() {
    TearDown();
    computer.reset();
    personHost = std::make_unique<ScriptedPersonHost>(*(testHost = std::make_unique<TestHost>()));
  }

  // Boots the program with this set-up into a match; the names dialog is answered with the
  // set-up's ticks.
  void Start(const MatchSetup& setup, uint64_t seed = 1) {
    computer = std::make_unique<ai::ComputerHost>(person(), match, seed);
    services.emplace(*computer, SharedTtfFontEngine());
    app = std::make_unique<CBRAMORIIApp>(setup);
    host().ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host().ScriptDialog({res::kDlgNames, {}, IDOK, {}});  // the boxes as pre-ticked
    app->InitInstance();
    ASSERT_TRUE(doc().m_bStarted);
  }

  // Runs the message loop until nothing is left to do; the exit status if the process ended.
  std::optional<int> Run() {
    Message m;
    try {
      while (Host().GetMessage(m)) {
        if (!app->DispatchMessage(m)) break;
      }
    } catch (const TestExit& e) {
      return e.status;
    }
    return std::nullopt;
  }

  static MatchSetup Computers(int leftLevel, int rightLevel) {
    MatchSetup s;
    if (leftLevel) s.left = {"", PlayerKind::kComputer, leftLevel};
    if (rightLevel) s.right = {"", PlayerKind::kComputer, rightLevel};
    return s;
  }

  CBRAMORIIView& view() { return *static_cast<CBRAMORIIView*>(app->View()); }
  CBRAMORIIDoc& doc() { return *view().GetDoc(); }
  // The back buffer as its calls drew it: a frame that repeats the one before settles first.
  const CBitmap& SettledBack() {
    doc().m_bmpBack.Settle();
    return doc().m_bmpBack;
  }

  TestHost& host() { return *testHost; }
  ScriptedPersonHost& person() { return *personHost; }

  std::unique_ptr<TestHost> testHost = std::make_unique<TestHost>();
  std::unique_ptr<ScriptedPersonHost> personHost = std::make_unique<ScriptedPersonHost>(*testHost);
  AppMatchProbe match;
  std::unique_ptr<ai::ComputerHost> computer;
  std::optional<ServicesScope> services;
  std::unique_ptr<CBRAMORIIApp> app;
};
