#include "game/bramorii_doc.h"

CBRAMORIIDoc::CBRAMORIIDoc() {
  // The construction-time values are the member initialisers above: not started, no charge,
  // the obstacles at (200, 330) and (400, 350), the pens and the white brush.
}

CBRAMORIIDoc::~CBRAMORIIDoc() = default;

void CBRAMORIIDoc::LoadMatchPictures(CDC* window) {
#define BRANODOL_LOAD(role, id) LoadCatalogueEntry(id, m_bmp##role, m_dc##role, m_bm##role, window);
  BRANODOL_MATCH_PICTURES(BRANODOL_LOAD)
#undef BRANODOL_LOAD
}

void CBRAMORIIDoc::LoadTitlePicture(CDC* window) {
  LoadCatalogueEntry(202, m_bmpTitle, m_dcTitle, m_bmTitle, window);
}
