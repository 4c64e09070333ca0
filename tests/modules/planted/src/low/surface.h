// A header of the lower module of the planted tree.
#pragma once
