// CBRAMORIIApp: the application object. Its start-up builds the one document, frame and view
// and shows the window; the view's first paint brings up the title screen. It keeps who plays
// each side.
#pragma once

#include "app/match_setup.h"
#include "framework/app.h"

class CBRAMORIIApp : public CWinApp {
 public:
  CBRAMORIIApp();
  explicit CBRAMORIIApp(const MatchSetup& setup);

  bool InitInstance() override;

  MatchSetup m_setup;
};
