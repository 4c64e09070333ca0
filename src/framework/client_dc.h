// CClientDC: draws straight into the view's window. Each drawing call shows its result at once.
#pragma once

#include "render/raster/cdc.h"

class CView;

class CClientDC : public CDC {
 public:
  explicit CClientDC(CView* view);

 protected:
  void OnPixelsChanged(const CRect& area) override;

 private:
  CView* view_;
};
