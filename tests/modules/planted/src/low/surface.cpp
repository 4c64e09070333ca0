// The planted fault: the lower module reaches up into the one above it.
#include "low/surface.h"

#include "high/view.h"
