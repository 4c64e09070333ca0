#include "framework/afx_services.h"

#include <cstdlib>

#include "framework/host.h"
#include "resources/menu_resource.h"

int AfxMessageBox(const std::string& text) {
  Host().MessageBox(text, res::AppTitle());
  return 1;
}

void Sleep(uint32_t ms) {
  Host().Sleep(ms);
}

void AfxExitProcess(int status) {
  Host().ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns
}
