#include "framework/client_dc.h"

#include "framework/view.h"

CClientDC::CClientDC(CView* view) : view_(view) {
  CreateCompatibleDC(nullptr);
  SelectObject(&view->WindowSurface());
}

void CClientDC::OnPixelsChanged(const CRect& area) {
  view_->ShowWindowArea(area);
}
