// GameTest: the whole game on the test host. Start-up, the title paint, the menus and the
// names dialog run exactly as in the real program, answered by scripted dialogs; pauses advance
// the virtual clock, so a full match plays in milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "game/bramorii_doc.h"
#include "render/raster/font_engine.h"
#include "resources/resource_ids.h"
#include "support/played_sounds.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.emplace(host, SharedTtfFontEngine());
    app = std::make_unique<CBRAMORIIApp>();
  }
  void TearDown() override {
    app.reset();
    services.reset();
  }

  // Scripts the title menu's "ИГРА" and the names dialog's OK with these names.
  void ScriptPlay(const std::string& first = "Left", const std::string& second = "Right") {
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    ScriptNames(first, second);
  }
  void ScriptNames(const std::string& first, const std::string& second, int button = IDOK) {
    host.ScriptDialog({res::kDlgNames,
                       {{res::IDC_EDIT_FIRST, first}, {res::IDC_EDIT_SECOND, second}},
                       button,
                       {}});
  }

  // Start-up as the program does it; the title menu runs inside the first paint.
  // Returns the exit status when start-up ended the process.
  std::optional<int> Boot() {
    try {
      app->InitInstance();
    } catch (const TestExit& e) {
      return e.status;
    }
    return std::nullopt;
  }

  // Boots straight into a match with these names.
  void StartMatch(const std::string& first = "Left", const std::string& second = "Right") {
    ScriptPlay(first, second);
    ASSERT_FALSE(Boot().has_value());
    ASSERT_TRUE(doc().m_bStarted);
    host.ClearRecords();
  }

  // Handles every queued message in order. Returns the exit status if one ended the process.
  std::optional<int> Run() {
    Message m;
    try {
      while (host.GetMessage(m)) {
        if (!app->DispatchMessage(m)) break;
      }
    } catch (const TestExit& e) {
      return e.status;
    }
    return std::nullopt;
  }

  // Types a string of characters, each as key-down, character, key-up, and runs them.
  std::optional<int> Type(const std::string& keys) {
    for (char c : keys) host.PostKey(c);
    return Run();
  }

  CBRAMORIIView& view() { return *static_cast<CBRAMORIIView*>(app->View()); }
  CBRAMORIIDoc& doc() { return *view().GetDoc(); }
  CTank& left() { return doc().m_tankLeft; }
  CTank& right() { return doc().m_tankRight; }
  // The back buffer as its calls drew it: a frame that repeats the one before settles first.
  CBitmap& SettledBack() {
    doc().m_bmpBack.Settle();
    return doc().m_bmpBack;
  }
  COLORREF Back(int x, int y) { return SettledBack(), doc().m_dcBack.GetPixel(x, y); }

  TestHost host;
  std::optional<ServicesScope> services;
  std::unique_ptr<CBRAMORIIApp> app;
};
