/*
 * Holds the program's one host pointer; SetHost must run before Host.
 */
#include "framework/host.h"

#include <cassert>

namespace {
IHost* g_host = nullptr;
}

IHost& Host() {
  assert(g_host && "no host installed");
  return *g_host;
}

void SetHost(IHost* host) {
  g_host = host;
}
