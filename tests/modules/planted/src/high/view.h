// A header of the upper module of the planted tree.
#pragma once

#include "low/surface.h"
