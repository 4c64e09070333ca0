/*
 * Reloads one picture in place, releasing the old surface before its bitmap is replaced.
 */
#include "game/catalogue.h"

void LoadCatalogueEntry(int resourceId, CBitmap& bitmap, CDC& surface, BITMAP& description,
                        CDC* window) {
  surface.DeleteDC();
  // Emptied on failure, so LoadTitlePicture's IsEmpty test makes the next repaint try again.
  if (!bitmap.LoadBitmap(static_cast<UINT>(resourceId))) bitmap.DeleteObject();
  surface.CreateCompatibleDC(window);
  surface.SelectObject(bitmap.IsEmpty() ? nullptr : &bitmap);
  description = BITMAP{};
  bitmap.GetObject(sizeof(BITMAP), &description);
}
