/*
 * Keeps a single pointer to the installed source, null until set and never deleted here.
 */
#include "render/raster/picture_source.h"

namespace {
const IPictureSource* g_source = nullptr;
}  // namespace

void SetPictureSource(const IPictureSource* source) {
  g_source = source;
}

const IPictureSource* GetPictureSource() {
  return g_source;
}
