#include "app/main_frame.h"

#include "framework/host.h"
#include "resources/menu_resource.h"
#include "text/translate.h"

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return false;
  cs.style = kStyle;
  cs.name = res::AppTitle();
  cs.x = 0;
  cs.y = 0;
  cs.cx = 1010;
  cs.cy = 700;
  return true;
}

int CMainFrame::OnCreate() {
  // The status bar's panes are the host's: the message pane, then CAP, NUM and SCRL.
  Host().SetStatusText(Tr("Ready"));
  return 0;
}
