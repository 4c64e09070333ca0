// The main window's menu bar and accelerator table (resource 128), and the application title.
#pragma once

#include "framework/menu.h"

namespace res {

const Menu& MainMenu();
const AcceleratorTable& MainAccelerators();
// The game's title in the current language, "Бранодол" or "Branodol": the caption of the main
// window and of message boxes.
const char* AppTitle();

}  // namespace res
