// CBRAMORIIApp: the application object. Its start-up builds the one document, frame and view
// and shows the window; the view's first paint brings up the title screen. It keeps who plays
// each side, and tells the launcher when the names dialog changes it.
#pragma once

#include <functional>

#include "framework/app.h"
#include "game/match_setup.h"

class CBRAMORIIApp : public CWinApp {
 public:
  CBRAMORIIApp();
  explicit CBRAMORIIApp(const MatchSetup& setup);

  bool InitInstance() override;

  MatchSetup m_setup;
  // Told the set-up each time the names dialog is OK'd, for the launcher to remember it.
  std::function<void(const MatchSetup&)> m_onSetupChosen;
};
