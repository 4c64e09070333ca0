/*
 * Passes the view's surface to the host, skipping empty areas.
 */
#include "framework/view.h"

#include "framework/host.h"
#include "render/raster/colorref.h"

void CView::ShowWindowArea(const CRect& area) {
  if (!area.IsEmpty()) Host().PresentView(surface_, area);
}
