// The main window's menu bar and accelerator table (resource 128), and the application title.
#pragma once

#include "framework/menu.h"

namespace res {

const Menu& MainMenu();
const AcceleratorTable& MainAccelerators();
const char* AppTitle();  // "BRAMOR II": the caption of message boxes

}  // namespace res
