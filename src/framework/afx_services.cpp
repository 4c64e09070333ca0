/*
 * Hands the game's free-standing calls on to the host; a message box gets an empty caption while
 * no application object exists.
 */
#include "framework/afx_services.h"

#include <cstdlib>

#include "framework/app.h"
#include "framework/host.h"

int AfxMessageBox(const std::string& text) {
  const CWinApp* app = AfxGetApp();
  Host().MessageBox(text, app ? app->Resources().Title() : std::string(), {});
  return 1;
}

void Sleep(uint32_t ms) {
  Host().Sleep(ms);
}

void AfxExitProcess(int status) {
  Host().ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns
}
