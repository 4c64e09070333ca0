// CClientDC: draws straight into the view's window. Each drawing call shows its result at once;
// a copy from another bitmap to the same place in the window (the back buffer to the window) is
// handed to the host as it is, which shows only what differs from what the window shows.
#pragma once

#include "render/raster/cdc.h"

class CView;

class CClientDC : public CDC {
 public:
  explicit CClientDC(CView* view);

 protected:
  void OnPixelsChanged(const CRect& area) override;
  bool OnBlockCopy(int x, int y, int width, int height, const CBitmap& source, int sx,
                   int sy) override;
};
