// CBRAMORIIApp: the application object. Its start-up builds the one document, frame and view
// and shows the window; the view's first paint brings up the title screen.
#pragma once

#include "framework/app.h"

class CBRAMORIIApp : public CWinApp {
 public:
  CBRAMORIIApp();
  bool InitInstance() override;
};
