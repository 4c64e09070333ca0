// CBRAMORIIApp: the application object. Its start-up builds the one document, frame and view
// and shows the window; the view's first paint brings up the title screen. It keeps who plays
// each side.
#pragma once

#include "framework/app.h"
#include "game/match_setup.h"

class CBRAMORIIApp : public CWinApp {
 public:
  CBRAMORIIApp();
  explicit CBRAMORIIApp(const MatchSetup& setup);

  bool InitInstance() override;

  MatchSetup m_setup;
};
