// The language the program runs in: the one --lang names, otherwise the one the environment
// asks for (see tr::LanguageFromEnvironment). English reads its catalogue from beside the
// program: the installed share/locale relative to the program's directory, or, for a program run
// from its build tree, the build's own locale directory next to it.
#pragma once

#include <optional>
#include <string>

#include "text/translate.h"

// Chooses the language before anything is shown. Returns a warning to print when English was
// asked for but its catalogue is missing (the game then stays Russian), empty otherwise.
std::string SelectLanguage(std::optional<tr::Language> chosen, const tr::EnvLookup& env);

// The directory of the catalogues for the program at `programPath`: the first of
// "<its dir>/<installed locale dir>" and "<its dir>/locale" that holds the English one, or empty.
std::string FindCatalogueDir(const std::string& programPath);
