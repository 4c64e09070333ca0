// The game the fuzz target drives: booted once per process (title, menu, names dialog, first
// match) and kept for every input after it. Between inputs a new match replaces the old one with
// Ctrl+N, as a player would start one, and is checked to be the very match the boot started, so
// nothing an input did can reach the next one and hide or fake a fault there.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"

class FuzzSession {
 public:
  // The process's session, booted at the first call.
  static FuzzSession& Get();
  ~FuzzSession();
  FuzzSession(const FuzzSession&) = delete;
  FuzzSession& operator=(const FuzzSession&) = delete;

  CBRAMORIIApp& App() { return *app_; }
  CBRAMORIIView& View() { return *static_cast<CBRAMORIIView*>(app_->View()); }
  CBRAMORIIDoc& Doc() { return *View().GetDoc(); }
  TestHost& Host() { return host_; }

  // Ctrl+N with both names left empty, then the checks: the invariants, and every field of the
  // match, the frame and the window equal to what the boot left. Clears the host's records.
  void StartNewMatch();

 private:
  // What the checks compare: named values, then the names and the pictures.
  struct MatchPrint {
    std::vector<std::pair<const char*, double>> values;
    std::string leftName, rightName;
    std::vector<COLORREF> back, window;  // the back buffer's and the window's pixels
  };

  FuzzSession();
  MatchPrint Print();

  TestHost host_;
  ServicesScope services_{host_, SharedTtfFontEngine()};
  std::optional<CBRAMORIIApp> app_;
  MatchPrint booted_;
};
