// The graphics catalogue: every built-in picture the match state holds. An entry is a role word X
// with its picture number res::kPicX (resources/resource_ids.h); it gives three members of the
// match state: the bitmap m_bmpX, its memory surface m_dcX and its description m_bmX.
#pragma once

#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

// The four loading steps of one entry: load the bitmap, create a surface compatible with
// `window`, select the bitmap into it, read its description. A picture that cannot be loaded
// leaves the surface without a picture; nothing is reported.
void LoadCatalogueEntry(int resourceId, CBitmap& bitmap, CDC& surface, BITMAP& description,
                        CDC* window);
