// The game's built-in resources as the framework asks for them: the title "BRAMOR II", the
// menu, accelerators and icon of the main window (resource 128), the four dialogs and every
// picture, all from src/resources, with the texts in the current language.
#pragma once

#include "framework/app_resources.h"

// Lives for the whole process.
const IAppResources& GameResources();
